export * from './abilities';
export * from './backgrounds';
export * from './classes';
export * from './merge';
export * from './races';
export * from './vocabulary';
export * from './weapons';
