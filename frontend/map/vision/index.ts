// Vision, lighting and fog of war (pure): blocking segments, line of sight,
// visibility polygons, light polygons and their cache, vision sources and
// results, and what the senses reveal. The DM console uses the segment and
// line-of-sight functions too.

export * from './segments';
export * from './ray';
export * from './polygon';
export * from './visibility';
export * from './visibility-reference';
export * from './segment-index';
export * from './light-cache';
export * from './lights';
export * from './sources';
export * from './passes';
export * from './vision';
export * from './seen';
export * from './water';
export * from './reveal';
export * from './explain';
