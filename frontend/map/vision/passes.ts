// What a sense clears of the fog under the map's ambient light.

import type { VisionLight } from './lights';
import type { FlatPoints } from './polygon';
import type { VisionSource } from './sources';

export type RevealPass =
  | { kind: 'full'; alpha: number }
  | { kind: 'range'; alpha: number; ox: number; oy: number; r: number }
  | {
      kind: 'light';
      alpha: number;
      lx: number;
      ly: number;
      lr: number;
      /** The light's own visibility polygon. */
      lightPts: FlatPoints;
      ldir: number;
      lspread: number;
      flicker: boolean;
    };

export type AmbientLight = 'bright' | 'dim' | 'dark';

/** A light the source may use, with its polygon fetched only when a pass needs it. */
export interface UsableLight {
  light: VisionLight;
  polygon: () => FlatPoints;
}

/**
 * The reveal passes of one source, in drawing order. `mapWidth` stands in for
 * an unlimited range where a circle is needed.
 */
export function revealPasses(
  source: Pick<VisionSource, 'x' | 'y' | 'visionType' | 'visionRangePx'>,
  ambient: string,
  lights: readonly UsableLight[],
  mapWidth: number,
): RevealPass[] {
  const a = source.visionRangePx;
  const type = source.visionType;
  const out: RevealPass[] = [];
  const full = (alpha: number) => out.push({ kind: 'full', alpha });
  const range = (r: number, alpha: number) => out.push({ kind: 'range', alpha, ox: source.x, oy: source.y, r });
  const orWidth = (r: number) => (r > 0 ? r : mapWidth);
  const light = (u: UsableLight, lr: number, alpha: number) => {
    if (!(lr > 0)) return;
    const l = u.light;
    out.push({ kind: 'light', alpha, lx: l.x, ly: l.y, lr, lightPts: u.polygon(), ldir: l.direction, lspread: l.spread, flicker: l.flicker });
  };

  if (ambient === 'bright') {
    if ((type === 'blindsight' || type === 'truesight') && a > 0) range(a, 1);
    else full(1);
  } else if (ambient === 'dim') {
    if (type === 'normal') {
      full(0.5);
      for (const u of lights) light(u, u.light.bright, 1);
    } else if (type === 'darkvision' || type === 'truesight') {
      if (a > 0) {
        full(0.5);
        range(a, 1);
      } else full(1);
    } else if (type === 'blindsight') range(orWidth(a), 1);
  } else if (ambient === 'dark') {
    if (type === 'normal') {
      for (const u of lights) {
        light(u, u.light.dim, 0.5);
        light(u, u.light.bright, 1);
      }
    } else if (type === 'darkvision') {
      range(orWidth(a), 0.5);
      // Dim light counts as bright for darkvision; a light with bright light
      // only is seen as far as that reaches.
      for (const u of lights) light(u, Math.max(u.light.dim, u.light.bright), 1);
    } else if (type === 'truesight') {
      if (a > 0) range(a, 1);
      else full(1);
    } else if (type === 'blindsight') range(orWidth(a), 1);
  }
  return out;
}
