// The player's character tools and the DM's notices, over the map.
export { PlayerTools } from './PlayerTools';
