// Coordinate spaces and conversions of the map stage (pure).

export * from './units';
export * from './grid';
export * from './zones';
export * from './templates';
export * from './segments';
export * from './camera';
export * from './picking';
export * from './measure';
export * from './tokens';
export * from './doors';
