// Vision sources: who looks, from where, with which sense.

import type { Role } from '../../protocol/records';
import type { TokenRecord } from '../model/records';
import { feetToPx, tokenCentre, type Grid } from '../geometry/grid';
import { feet } from '../geometry/units';

export interface VisionSource {
  x: number;
  y: number;
  visionType: string;
  /** Map px; 0 = unlimited where a rule says so. */
  visionRangePx: number;
  tokenId: number;
}

/** Who looks at the map, and whether fog of war is on. */
export interface Viewer {
  fogOfWar: boolean;
  role: Role;
  playerTokenId?: number | null;
}

type Looker = Pick<
  TokenRecord,
  'id' | 'grid_col' | 'grid_row' | 'size' | 'is_player' | 'is_hidden' | 'senses' | 'vision_type' | 'vision_range'
>;

/** The tokens whose eyes the viewer borrows; none without fog of war or for the DM. */
export function viewingTokens<T extends Looker>(tokens: readonly T[], viewer: Viewer): T[] {
  if (!viewer.fogOfWar || viewer.role === 'dm') return [];
  if (viewer.role === 'spectator') return tokens.filter((t) => t.is_player && !t.is_hidden);
  const own = tokens.find((t) => t.id === viewer.playerTokenId);
  return own ? [own] : [];
}

/** One source per sense of each viewing token, at the token's centre. */
export function visionSources(tokens: readonly Looker[], viewer: Viewer, grid: Grid): VisionSource[] {
  const out: VisionSource[] = [];
  for (const token of viewingTokens(tokens, viewer)) {
    const senses = token.senses.length > 0 ? token.senses : [{ type: token.vision_type || 'normal', range: token.vision_range || 0 }];
    const c = tokenCentre(grid, token);
    for (const sense of senses) {
      out.push({
        x: c.x,
        y: c.y,
        visionType: sense.type || 'normal',
        visionRangePx: sense.range > 0 ? feetToPx(feet(sense.range), grid.size) : 0,
        tokenId: token.id,
      });
    }
  }
  return out;
}

export const seesThroughDarkness = (type: string) => type === 'truesight' || type === 'blindsight';
