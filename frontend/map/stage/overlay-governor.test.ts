import { describe, expect, it } from 'vitest';
import {
  animationTime,
  GOVERNOR_DEFAULTS,
  governFrame,
  initialGovernor,
  jobsForFrame,
  LOWEST_TIER,
  QUALITY_TIERS,
  type GovernorState,
  type JobDemand,
  type OverlayJob,
} from './overlay-governor';

/** Feeds the frame times in order and returns the tier after each frame. */
function tiers(frames: readonly number[], start: GovernorState = initialGovernor()): number[] {
  const out: number[] = [];
  let state = start;
  for (const ms of frames) {
    state = governFrame(state, ms);
    out.push(state.tier);
  }
  return out;
}

const run = (ms: number, n: number) => Array.from({ length: n }, () => ms);
const { budgetMs, settleFrames, window } = GOVERNOR_DEFAULTS;

describe('quality tiers', () => {
  it('give up only looks, step by step, and tier 0 is the full quality painted before', () => {
    expect(QUALITY_TIERS[0]).toEqual({ animationHz: Infinity, glowScale: 0.5, zoneScale: 1, waterStrips: 50 });
    for (let i = 1; i < QUALITY_TIERS.length; i++) {
      const [a, b] = [QUALITY_TIERS[i - 1]!, QUALITY_TIERS[i]!];
      expect(b.animationHz).toBeLessThan(a.animationHz);
      expect(b.glowScale).toBeLessThanOrEqual(a.glowScale);
      expect(b.zoneScale).toBeLessThanOrEqual(a.zoneScale);
      expect(b.waterStrips).toBeLessThan(a.waterStrips);
    }
  });
});

describe('governor', () => {
  const cases: { name: string; frames: number[]; tier: number }[] = [
    { name: 'a fast device stays at full quality', frames: run(budgetMs * 0.8, 600), tier: 0 },
    { name: 'paint time right at the budget keeps the tier', frames: run(budgetMs, 600), tier: 0 },
    { name: 'a few slow frames among fast ones change nothing', frames: Array.from({ length: 600 }, (_, i) => (i % 5 === 0 ? 80 : 6)), tier: 0 },
    { name: 'a slow device steps all the way down', frames: run(budgetMs * 4, 600), tier: LOWEST_TIER },
    { name: 'over budget for one settle period steps down once', frames: run(budgetMs * 2, settleFrames), tier: 1 },
  ];
  it.each(cases)('$name', ({ frames, tier }) => {
    expect(tiers(frames).at(-1)).toBe(tier);
  });

  it('steps down one tier at a time, a settle period apart', () => {
    const out = tiers(run(budgetMs * 3, settleFrames * 3));
    const changes = out.flatMap((t, i) => (t !== (i === 0 ? 0 : out[i - 1]) ? [i] : []));
    expect(out.at(-1)).toBe(3);
    expect(changes).toHaveLength(3);
    // Each step waited for a full settle period (and a fresh window) after the one before.
    for (let i = 1; i < changes.length; i++) expect(changes[i]! - changes[i - 1]!).toBeGreaterThanOrEqual(Math.max(settleFrames, window));
  });

  it('recovers when the device is quick again, more slowly than it stepped down', () => {
    let state = initialGovernor();
    const down = tiers(run(budgetMs * 3, 300));
    for (const ms of run(budgetMs * 3, 300)) state = governFrame(state, ms);
    expect(state.tier).toBe(LOWEST_TIER);
    const up = tiers(run(budgetMs * 0.3, 2000), state);
    expect(up.at(-1)).toBe(0);
    const descent = down.indexOf(LOWEST_TIER);
    const recovery = up.indexOf(0);
    expect(recovery).toBeGreaterThan(descent);
    // Each step up waited out the longer wait after the one before.
    const steps = up.flatMap((t, i) => (i > 0 && t !== up[i - 1] ? [i] : []));
    for (let i = 1; i < steps.length; i++) expect(steps[i]! - steps[i - 1]!).toBeGreaterThanOrEqual(settleFrames * 3);
  });

  it('in the band between the thresholds it holds whatever tier it has', () => {
    let state = initialGovernor();
    for (const ms of run(budgetMs * 3, 100)) state = governFrame(state, ms);
    const held = state.tier;
    expect(held).toBeGreaterThan(0);
    expect(new Set(tiers(run(budgetMs * 0.75, 1000), state))).toEqual(new Set([held]));
  });

  it('a step up that had to be taken back waits twice as long before the next try (no flicker)', () => {
    // A device that is quick at tier 1 but slow at tier 0: it must not bounce every few frames.
    let state: GovernorState = { ...initialGovernor(), tier: 1 };
    const trace: number[] = [];
    for (let i = 0; i < 3000; i++) {
      state = governFrame(state, state.tier === 0 ? budgetMs * 2 : budgetMs * 0.3);
      trace.push(state.tier);
    }
    const upSteps = trace.flatMap((t, i) => (i > 0 && t < trace[i - 1]! ? [i] : []));
    expect(upSteps.length).toBeGreaterThan(1);
    const gaps = upSteps.slice(1).map((at, i) => at - upSteps[i]!);
    for (let i = 1; i < gaps.length; i++) expect(gaps[i]!).toBeGreaterThan(gaps[i - 1]!);
    // Most of the time is spent at the tier the device can afford.
    expect(trace.filter((t) => t === 1).length / trace.length).toBeGreaterThan(0.9);
  });
});

describe('jobs for a frame', () => {
  const d = (job: OverlayJob, due: boolean, lastCost: number, waited = 0): JobDemand => ({ job, due, lastCost, waited });
  const cases: { name: string; demands: JobDemand[]; out: OverlayJob[] }[] = [
    {
      name: 'time to spare: every due overlay paints, the fog first',
      demands: [d('zones', true, 2), d('glow', true, 3), d('fog', true, 5), d('tremors', true, 0.5)],
      out: ['fog', 'tremors', 'glow', 'zones'],
    },
    { name: 'nothing due: nothing paints', demands: [d('fog', false, 5), d('glow', false, 3)], out: [] },
    {
      name: 'the fog and the tremor ripples paint even over budget; the looks wait',
      demands: [d('fog', true, 40), d('tremors', true, 1), d('glow', true, 13), d('zones', true, 12)],
      out: ['fog', 'tremors'],
    },
    {
      name: 'a look that fits what the fog left paints, a later one that does not waits',
      demands: [d('fog', true, 8), d('glow', true, 4), d('zones', true, 6)],
      out: ['fog', 'glow'],
    },
    {
      name: 'looks that waited long enough paint, one a frame',
      demands: [d('fog', true, 40), d('glow', true, 13, 2), d('zones', true, 12, 3)],
      out: ['fog', 'glow'],
    },
    {
      name: 'without the fog due, the first due look paints whatever it costs',
      demands: [d('fog', false, 40), d('glow', true, 30), d('zones', true, 12)],
      out: ['glow'],
    },
  ];
  it.each(cases)('$name', ({ demands, out }) => {
    expect(jobsForFrame(demands, budgetMs)).toEqual(out);
  });

  it('under a steady slow fog every look still paints within a few frames', () => {
    const waited: Record<OverlayJob, number> = { fog: 0, tremors: 0, glow: 0, zones: 0 };
    const longest: Record<OverlayJob, number> = { fog: 0, tremors: 0, glow: 0, zones: 0 };
    const cost: Record<OverlayJob, number> = { fog: 40, tremors: 1, glow: 13, zones: 12 };
    const rules: readonly OverlayJob[] = ['fog', 'tremors'];
    for (let frame = 0; frame < 60; frame++) {
      const jobs = (Object.keys(cost) as OverlayJob[]).map((job) => d(job, true, cost[job], waited[job]));
      const painted = jobsForFrame(jobs, budgetMs);
      expect(painted.filter((j) => !rules.includes(j)).length).toBeLessThanOrEqual(1);
      for (const job of rules) expect(painted).toContain(job);
      for (const job of Object.keys(cost) as OverlayJob[]) {
        waited[job] = painted.includes(job) ? 0 : waited[job] + 1;
        longest[job] = Math.max(longest[job], waited[job]);
      }
    }
    expect(Math.max(longest.glow, longest.zones)).toBeLessThanOrEqual(3);
  });
});

describe('animation time', () => {
  it.each([
    [1.234, Infinity, 1.234],
    [1.234, 20, 1.2],
    [1.26, 20, 1.25],
    [0.99, 12, 11 / 12],
  ])('%s s at %s Hz is drawn at %s s', (t, hz, out) => {
    expect(animationTime(t, hz)).toBeCloseTo(out, 9);
  });
});
