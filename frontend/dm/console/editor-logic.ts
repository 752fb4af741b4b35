// The map-element editors' arithmetic: a light's draft and what Save sends,
// a circle template's radius in feet and back.
import type { LightRecord, SpellTemplateRecord } from '../../map/model/records';

export const LIGHT_SWATCHES = ['#fbbf24', '#f97316', '#ef4444', '#22d3ee', '#34d399', '#a78bfa', '#f9fafb'] as const;
export const DEFAULT_TEMPLATE_COLOUR = '#a855f7';

export interface LightDraft {
  label: string;
  brightRadius: number;
  dimRadius: number;
  direction: number;
  spreadAngle: number;
  color: string;
  flicker: boolean;
}

const finiteOr = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

/** The editor's starting values; unset fields show their defaults. */
export function lightDraft(light: LightRecord): LightDraft {
  return {
    label: light.label ?? '',
    brightRadius: finiteOr(light.bright_radius, 60),
    dimRadius: finiteOr(light.dim_radius, 120),
    direction: finiteOr(light.direction, 0),
    spreadAngle: finiteOr(light.spread_angle, 360),
    color: light.color || LIGHT_SWATCHES[0],
    flicker: light.flicker !== false,
  };
}

/** What Save sends for the light. */
export function lightUpdate(lightId: number, draft: LightDraft) {
  return {
    lightId,
    brightRadius: Math.max(0, draft.brightRadius),
    dimRadius: Math.max(0, draft.dimRadius),
    color: draft.color,
    label: draft.label,
    direction: draft.direction,
    spreadAngle: draft.spreadAngle,
    flicker: draft.flicker,
  };
}

/** A grid square is five feet. */
const pixelsPerFoot = (gridSize: number) => gridSize / 5;

/** A circle template's radius as the editor shows it, in whole feet. */
export const radiusFeet = (template: SpellTemplateRecord, gridSize: number) =>
  Math.round((template.points[2] ?? 0) / pixelsPerFoot(gridSize));

/** The points a typed radius gives: at least one foot (anything unreadable counts as one), the centre kept. */
export function circlePointsForFeet(template: SpellTemplateRecord, typed: string, gridSize: number): number[] {
  const n = Number(typed);
  const feet = Number.isFinite(n) && n >= 1 ? n : 1;
  return [template.points[0] ?? 0, template.points[1] ?? 0, feet * pixelsPerFoot(gridSize)];
}
