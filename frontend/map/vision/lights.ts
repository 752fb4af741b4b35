// Light entries: what lights the map for vision, and what the glow draws.

import { DEFAULT_LIGHT_COLOUR, LIGHT_DEFAULTS, visionDimRadius, type LightRecord, type TokenRecord } from '../model/records';
import { feetToPx, tokenCentre, type Grid } from '../geometry/grid';
import { feet } from '../geometry/units';

export interface VisionLight {
  x: number;
  y: number;
  /** Map px; 0 = none. */
  bright: number;
  dim: number;
  /** Degrees clockwise from east. */
  direction: number;
  /** Degrees; below 360 a wedge about `direction`. */
  spread: number;
  flicker: boolean;
}

type LightFields = Pick<LightRecord, 'x' | 'y' | 'bright_radius' | 'dim_radius' | 'direction' | 'spread_angle' | 'flicker'>;
type TokenLightFields = Pick<
  TokenRecord,
  'grid_col' | 'grid_row' | 'size' | 'token_light_bright' | 'token_light_dim' | 'token_light_flicker'
>;

const hasLight = (t: Pick<TokenRecord, 'token_light_bright' | 'token_light_dim'>) => t.token_light_bright > 0 || t.token_light_dim > 0;

/** Every light record, then one light per token that carries one, at its centre. */
export function visionLights(lights: readonly LightFields[], tokens: readonly TokenLightFields[], grid: Grid): VisionLight[] {
  const out: VisionLight[] = lights.map((l) => ({
    x: l.x,
    y: l.y,
    bright: l.bright_radius,
    dim: visionDimRadius(l as LightRecord),
    direction: l.direction,
    spread: l.spread_angle,
    flicker: l.flicker,
  }));
  for (const t of tokens) {
    if (!hasLight(t)) continue;
    const c = tokenCentre(grid, t);
    out.push({
      x: c.x,
      y: c.y,
      bright: feetToPx(feet(t.token_light_bright), grid.size),
      dim: feetToPx(feet(t.token_light_dim), grid.size),
      direction: 0,
      spread: 360,
      flicker: t.token_light_flicker,
    });
  }
  return out;
}

export interface GlowLight extends VisionLight {
  /** Phase of the flicker, 0..2π. */
  seed: number;
  color: string;
}

const TWO_PI = 2 * Math.PI;

/** The lights the glow draws; entries with a non-finite position or radius are left out. */
export function glowLights(
  lights: readonly (LightFields & Partial<Pick<LightRecord, 'id' | 'color'>>)[],
  tokens: readonly (TokenLightFields & Pick<TokenRecord, 'id' | 'token_light_color'>)[],
  grid: Grid,
): GlowLight[] {
  const out: GlowLight[] = [];
  for (const l of lights) {
    const seed = l.id !== undefined ? (l.id * 0.1731) % TWO_PI : ((13 * l.x + 31 * l.y) * 0.1731) % TWO_PI;
    out.push({
      x: l.x,
      y: l.y,
      seed,
      bright: l.bright_radius || LIGHT_DEFAULTS.bright_radius,
      dim: l.dim_radius || LIGHT_DEFAULTS.dim_radius_vision,
      color: l.color || DEFAULT_LIGHT_COLOUR,
      direction: l.direction,
      spread: l.spread_angle,
      flicker: l.flicker,
    });
  }
  for (const t of tokens) {
    if (!hasLight(t)) continue;
    const c = tokenCentre(grid, t);
    out.push({
      x: c.x,
      y: c.y,
      seed: (t.id * 0.2389 + 1.7) % TWO_PI,
      bright: feetToPx(feet(t.token_light_bright), grid.size),
      dim: feetToPx(feet(t.token_light_dim || 2 * t.token_light_bright), grid.size),
      color: t.token_light_color || DEFAULT_LIGHT_COLOUR,
      direction: 0,
      spread: 360,
      flicker: t.token_light_flicker,
    });
  }
  return out.filter((l) => [l.x, l.y, l.bright, l.dim].every(Number.isFinite));
}
