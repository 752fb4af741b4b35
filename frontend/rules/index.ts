// The pure rules modules, shared by the client and the game server. The dice
// views live in ./ui and are imported by path from the consoles only.

export * from './catalogue';
export * from './character';
export * from './creature';
export * from './derive';
export * from './dice';
export * from './formula';
export * from './registry';
export * from './sheet';
export * from './turn-order';
