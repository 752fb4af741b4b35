// How much the vision overlays may spend on looks. A slow device cannot paint
// fog, glow and zone effects at full quality every frame, so the overlays
// spread their repaints over frames and a governor steps the look down when
// their paint time stays over budget, and back up when it stays well under.
// Only the look changes: which parts are fogged, and what is shown, are the
// same at every tier (the fog is always painted at full quality and first).
//
// Everything here is plain data in, decision out; VisionOverlays applies it.

export interface QualityTier {
  /** How often animated looks (flicker, water, haze) move; Infinity: every frame. */
  animationHz: number;
  /** Resolution of the glow canvas against the screen. */
  glowScale: number;
  /** Resolution of the zone-effect canvas against the device's pixels. */
  zoneScale: number;
  /** Strips the water ripple is cut into. */
  waterStrips: number;
}

/** Tier 0 is today's full quality; each later tier gives up a little more of the look. */
export const QUALITY_TIERS: readonly QualityTier[] = [
  { animationHz: Infinity, glowScale: 0.5, zoneScale: 1, waterStrips: 50 },
  { animationHz: 30, glowScale: 0.5, zoneScale: 0.75, waterStrips: 36 },
  { animationHz: 20, glowScale: 0.35, zoneScale: 0.5, waterStrips: 24 },
  { animationHz: 12, glowScale: 0.25, zoneScale: 0.5, waterStrips: 16 },
];

export const LOWEST_TIER = QUALITY_TIERS.length - 1;

export interface GovernorOptions {
  /** Paint time per frame the overlays aim to stay within, ms. */
  budgetMs: number;
  /** Frames looked at for each decision. */
  window: number;
  /** Step up only while the median stays under this share of the budget. */
  upShare: number;
  /** Frames to wait after a step before the next one, doubled each time a step up had to be taken back. */
  settleFrames: number;
}

export const GOVERNOR_DEFAULTS: GovernorOptions = { budgetMs: 14, window: 20, upShare: 0.5, settleFrames: 30 };

export interface GovernorState {
  tier: number;
  /** The last painted frames' paint times, newest last, at most `window` of them. */
  samples: readonly number[];
  /** Frames since the tier last changed. */
  sinceChange: number;
  /** Frames to wait before stepping up again; grows when stepping up did not last. */
  upWait: number;
  /** The tier last stepped up from, to notice a step up that had to be taken back. */
  steppedUpFrom: number | null;
}

export function initialGovernor(options: GovernorOptions = GOVERNOR_DEFAULTS): GovernorState {
  return { tier: 0, samples: [], sinceChange: 0, upWait: options.settleFrames * 3, steppedUpFrom: null };
}

function median(xs: readonly number[]): number {
  const s = [...xs].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid]! : (s[mid - 1]! + s[mid]!) / 2;
}

/**
 * One painted frame's time in, the governor's next state out. A median over
 * the window ignores the odd slow frame (a garbage collection, a layout);
 * stepping down needs a full window over budget, stepping up a full window
 * well under it and a longer wait, so the quality does not flicker.
 */
export function governFrame(state: GovernorState, paintMs: number, options: GovernorOptions = GOVERNOR_DEFAULTS): GovernorState {
  const samples = [...state.samples, paintMs].slice(-options.window);
  const next = { ...state, samples, sinceChange: state.sinceChange + 1 };
  if (samples.length < options.window || next.sinceChange < options.settleFrames) return next;
  const typical = median(samples);
  if (typical > options.budgetMs && state.tier < LOWEST_TIER) {
    // A step up that had to be taken back soon: wait twice as long before trying again.
    const undone = state.steppedUpFrom === state.tier + 1;
    return {
      tier: state.tier + 1,
      samples: [],
      sinceChange: 0,
      upWait: undone ? state.upWait * 2 : state.upWait,
      steppedUpFrom: null,
    };
  }
  if (typical < options.budgetMs * options.upShare && state.tier > 0 && next.sinceChange >= state.upWait) {
    return { ...next, tier: state.tier - 1, samples: [], sinceChange: 0, steppedUpFrom: state.tier };
  }
  // Held long enough at the tier it stepped up to: that step up lasted.
  if (state.steppedUpFrom !== null && next.sinceChange >= state.upWait) return { ...next, steppedUpFrom: null };
  return next;
}

// ------------------------------------------------------------------ staggering

export type OverlayJob = 'fog' | 'tremors' | 'glow' | 'zones';

/** Painting order within a frame. */
export const JOB_ORDER: readonly OverlayJob[] = ['fog', 'tremors', 'glow', 'zones'];

/** The fog, and the ripples that show creatures felt through the ground, carry the rules: they never wait. */
const RULES_BEARING: ReadonlySet<OverlayJob> = new Set(['fog', 'tremors']);

export interface JobDemand {
  job: OverlayJob;
  /** It has something new to show. */
  due: boolean;
  /** What its last paint cost, ms (0 before the first). */
  lastCost: number;
  /** Frames it has been due without painting. */
  waited: number;
}

/** Frames a look may wait behind the others before it paints whatever the budget says. */
export const MAX_WAIT_FRAMES = 2;

/**
 * Which of the due overlays paint this frame: the fog and the tremor ripples
 * whenever they are due; then, in order, each look whose last cost still fits what is left of the
 * frame's budget. A look that has waited long enough paints anyway, but only
 * one such a frame, so the waiting looks do not all land on the same frame.
 * With time to spare every due overlay paints, as before the staggering.
 */
export function jobsForFrame(demands: readonly JobDemand[], budgetMs: number): OverlayJob[] {
  const out: OverlayJob[] = [];
  let spent = 0;
  let forced = false;
  for (const job of JOB_ORDER) {
    const d = demands.find((x) => x.job === job);
    if (!d?.due) continue;
    const fits = RULES_BEARING.has(job) || spent === 0 || spent + d.lastCost <= budgetMs;
    const overdue: boolean = !fits && !forced && d.waited >= MAX_WAIT_FRAMES;
    if (fits || overdue) {
      out.push(job);
      spent += d.lastCost;
      forced ||= overdue;
    }
  }
  return out;
}

/**
 * The time an animated look is drawn at: the frame's own time at full
 * quality, else held to steps of the tier's rate, so the look moves (and is
 * repainted) only that often.
 */
export function animationTime(seconds: number, hz: number): number {
  return Number.isFinite(hz) ? Math.floor(seconds * hz) / hz : seconds;
}
