// Vision for one map stage: what the viewer's tokens see, computed when the
// records change (never per frame), and handed to the stage as the overlay
// canvases plus the label and invisible-token decisions.
import { useCallback, useMemo, useState } from 'react';
import { effectiveMapSize, makeGrid, tokenCentre, type Grid } from '../geometry/grid';
import type { TokenRecord } from '../model/records';
import { pluginRegistry, waterOverlayTemplateIds, type PluginRegistry } from '../../plugins/registry';
import type { Role } from '../../protocol/records';
import { useRegistryVersion } from '../../plugins/react';
import {
  blackedOutZones,
  feltTokens,
  glowLights,
  isFogZone,
  labelVisible,
  lightReach,
  seesInvisibleAt,
  templateWaterZones,
  tokenBoxHeight,
  VisionEngine,
  visionSources,
  zoneEffectVisible,
  type VisionResult,
  type VisionSource,
  type VisionScene,
} from '../vision';
import { useImage } from './images';
import type { OverlayContext, StageVision } from './MapStage';
import type { StageScene } from './scene';
import { recordOverlayTime } from './overlay-meter';
import type { VisionFrame } from './overlay-paint';
import { VisionOverlays } from './VisionOverlays';

export interface VisionOptions {
  /** The engine to compute with; one per stage unless given (the benchmark passes the plain one). */
  engine?: VisionEngine;
  /** The page's plugin registry unless given. */
  registry?: PluginRegistry;
}

const EMPTY: readonly never[] = Object.freeze([]);

const animatedPass = (r: VisionResult) =>
  r.passes.some((p) => p.kind === 'light' && p.flicker) || (r.fogOrigin?.fogPasses.some((p) => p.kind === 'light' && p.flicker) ?? false);

/** Asked per token on every token render; each answer is kept for the result set. */
function labelDecider(fogOfWar: boolean, results: readonly VisionResult[], tokens: readonly TokenRecord[], grid: Grid): (id: number) => boolean {
  const known = new Map<number, boolean>();
  return (id) => {
    if (!fogOfWar || results.length === 0) return true;
    let shown = known.get(id);
    if (shown === undefined) {
      const t = tokens.find((tok) => tok.id === id);
      shown = !t || labelVisible(results, tokenCentre(grid, t), tokenBoxHeight(grid, t));
      known.set(id, shown);
    }
    return shown;
  };
}

function timedCompute(engine: VisionEngine, scene: VisionScene, sources: readonly VisionSource[]): readonly VisionResult[] {
  const t0 = performance.now();
  const out = engine.compute(scene, sources);
  recordOverlayTime('vision', performance.now() - t0);
  return out;
}

/** What the viewer's tokens see of the scene, for the stage that draws it (pass it as its `vision`). */
export function useVision(stage: StageScene, role: Role, options: VisionOptions = {}): StageVision & { frame: VisionFrame } {
  const { mapUrl, gridSize, tokens, playerTokenId, walls, doors, lights, zones: magicalDarkness, templates: spellTemplates, fogOfWar, fowBlur, fowColor, ambientLight } = stage;
  const registry = options.registry ?? pluginRegistry;
  const isPlayer = role !== 'dm';
  const isSpectator = role === 'spectator';
  const registryVersion = useRegistryVersion(registry);
  // The same size the stage lays the map out with: the image is loaded once per URL.
  const { image } = useImage(mapUrl);
  const size = effectiveMapSize({ naturalWidth: image?.naturalWidth, naturalHeight: image?.naturalHeight, mapWidth: stage.mapWidth ?? undefined, mapHeight: stage.mapHeight ?? undefined });
  const width = size.width as number;
  const height = size.height as number;
  const grid = useMemo(() => makeGrid(size, gridSize), [width, height, gridSize]); // eslint-disable-line react-hooks/exhaustive-deps
  const [engine] = useState(() => options.engine ?? new VisionEngine());

  const sources = useMemo(
    () => visionSources(tokens, { fogOfWar, role, playerTokenId }, grid),
    [tokens, fogOfWar, role, playerTokenId, grid],
  );
  const scene = useMemo<VisionScene>(
    () => ({ width, height, gridSize: grid.size, walls, doors, lights, magicalDarkness, tokens, ambientLight }),
    [width, height, grid.size, walls, doors, lights, magicalDarkness, tokens, ambientLight],
  );
  const results = useMemo(() => (fogOfWar ? timedCompute(engine, scene, sources) : (EMPTY as readonly VisionResult[])), [engine, scene, sources, fogOfWar]);
  const fogPolygons = useMemo(
    () => (fogOfWar && magicalDarkness.some(isFogZone) ? engine.fogZonePolygons(scene) : new Map()),
    // The fog's view depends on walls, doors, zones and map size only.
    [engine, fogOfWar, walls, doors, magicalDarkness, width, height], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const glow = useMemo(() => {
    if (!fogOfWar) return [];
    // Synced with the walls by the recompute just before.
    return glowLights(lights, tokens, grid).map((light) => ({ light, pts: engine.lightCache.polygon(light.x, light.y, lightReach(Math.max(light.bright, light.dim))) }));
  }, [engine, fogOfWar, lights, tokens, grid, results]); // eslint-disable-line react-hooks/exhaustive-deps

  const effects = useMemo(() => {
    const water = [...magicalDarkness.filter((z) => z.zone_type === 'water'), ...templateWaterZones(spellTemplates, waterOverlayTemplateIds(registry), grid.size)];
    const fog = magicalDarkness.filter(isFogZone);
    return [
      ...water.map((zone) => ({ zone, kind: 'water' as const, visible: zoneEffectVisible(zone, fogOfWar, results) })),
      ...fog.map((zone) => ({ zone, kind: 'fog' as const, visible: zoneEffectVisible(zone, fogOfWar, results) })),
    ];
  }, [magicalDarkness, spellTemplates, registry, registryVersion, grid.size, fogOfWar, results]); // eslint-disable-line react-hooks/exhaustive-deps

  const frame = useMemo<VisionFrame>(
    () => ({
      fogOfWar,
      width,
      height,
      gridSize: grid.size,
      fowBlur: Number.isFinite(fowBlur) && fowBlur > 0 ? fowBlur : 0,
      fowColor: fowColor || '#000000',
      results,
      blackedOut: fogOfWar ? blackedOutZones(magicalDarkness, sources) : [],
      fogZones: fogOfWar ? magicalDarkness.filter(isFogZone) : [],
      fogPolygons,
      glow,
      felt: fogOfWar && isPlayer && !isSpectator ? feltTokens({ tokens: [...tokens], playerTokenId, sources, zones: [...magicalDarkness], results, grid }) : [],
      effects,
      fogAnimated: results.some(animatedPass) || magicalDarkness.some(isFogZone),
    }),
    [fogOfWar, width, height, grid, fowBlur, fowColor, results, magicalDarkness, sources, fogPolygons, glow, isPlayer, isSpectator, tokens, playerTokenId, effects],
  );

  const labelShown = useMemo(() => labelDecider(fogOfWar, results, tokens, grid), [fogOfWar, results, tokens, grid]);
  const revealsInvisible = useCallback(
    (id: number) => {
      const t = tokens.find((tok) => tok.id === id);
      if (!t) return false;
      const c = tokenCentre(grid, t);
      return seesInvisibleAt(sources, c.x, c.y);
    },
    [tokens, grid, sources],
  );
  const overlays = useCallback((context: OverlayContext) => <VisionOverlays context={context} frame={frame} />, [frame]);
  return { revealsInvisible, labelShown, overlays, frame };
}
