// The pure protocol modules, shared by the client and the game server. The
// socket lives in ./socket and is imported by path from the views only.

export * from './records';
export * from './events';
export * from './visibility';
export * from './schemas';
export * from './http';
export * from './creatures-http';
export * from './terrain-http';
export * from './spells-http';
export * from './ai-settings';
export * from './ai-http';
export * from './spell-scan-http';
export * from './items';
export * from './items-http';
export * from './attribution';
export * from './item-search';
