// The player console's answer to a long press on the map: why that spot is
// dark for the player's token, from the same scene the stage draws.
import { effectiveMapSize } from '../../map/geometry/grid';
import type { MapPoint, MapSize } from '../../map/geometry/units';
import type { StageScene } from '../../map/stage/scene';
import { explainDarkness } from '../../map/vision/explain';

/**
 * One line for the notice, or null when the spot is not dark. `imageSize`:
 * the map picture's own size once it has loaded, which the stage lays the
 * map out with; without it the record's size (or the stage's fallback).
 */
export function explainAt(scene: StageScene, viewerTokenId: number | null, point: MapPoint, imageSize?: MapSize): string | null {
  const size = effectiveMapSize({
    naturalWidth: imageSize?.width,
    naturalHeight: imageSize?.height,
    mapWidth: scene.mapWidth,
    mapHeight: scene.mapHeight,
  });
  return explainDarkness(
    {
      fogOfWar: scene.fogOfWar,
      ambientLight: scene.ambientLight,
      gridSize: scene.gridSize,
      width: size.width,
      height: size.height,
      tokens: scene.tokens,
      walls: scene.walls,
      doors: scene.doors,
      lights: scene.lights,
      zones: scene.zones,
    },
    { role: 'player', playerTokenId: viewerTokenId },
    point,
  );
}
