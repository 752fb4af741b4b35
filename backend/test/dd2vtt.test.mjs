import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { battleMapExport, png, pngHeader, SVG } from './image-fixtures.mjs';
import { loadSource } from './src-module.mjs';

const { parseDd2vtt, Dd2vttError } = loadSource('media/dd2vtt');

const parse = (doc, maxPixels) => parseDd2vtt(Buffer.from(JSON.stringify(doc)), maxPixels);

describe('universal battle-map export', () => {
  it('turns grid units into map pixels: walls per segment, doors, lights and the image', () => {
    const scene = parse(battleMapExport());
    assert.deepEqual(
      { gridSize: scene.gridSize, width: scene.width, height: scene.height, type: scene.imageInfo.type },
      { gridSize: 100, width: 400, height: 300, type: 'png' },
    );
    assert.deepEqual(scene.image, png(400, 300));
    assert.deepEqual(scene.walls, [
      { type: 'line', points: [100, 100, 300, 100] },
      { type: 'line', points: [300, 100, 300, 250] },
      { type: 'line', points: [0, 0, 25, 12.5] },
      // The repeated point of the object outline makes no wall.
      { type: 'line', points: [200, 200, 250, 200] },
    ]);
    assert.deepEqual(scene.doors, [
      { points: [150, 100, 250, 100], is_open: false },
      { points: [300, 100, 300, 200], is_open: true },
    ]);
    assert.deepEqual(scene.lights, [
      { x: 200, y: 200, dim_radius: 300, bright_radius: 150, color: '#336699', flicker: false },
      { x: 50, y: 50, dim_radius: 150, bright_radius: 75, color: '#abcdef', flicker: false },
    ]);
  });

  it('subtracts the map origin and accepts the optional parts missing', () => {
    const scene = parse(
      battleMapExport({
        resolution: { map_origin: { x: 1, y: -0.5 }, map_size: { x: 2.5, y: 1 }, pixels_per_grid: 70 },
        line_of_sight: [[{ x: 1, y: -0.5 }, { x: 2, y: 0 }]],
        objects_line_of_sight: undefined,
        portals: [{ bounds: [{ x: 2, y: 0.5 }, { x: 3, y: 0.5 }] }],
        lights: [{ position: { x: 1.5, y: 0 }, range: 0.5 }],
      }),
    );
    assert.deepEqual([scene.gridSize, scene.width, scene.height], [70, 175, 70]);
    assert.deepEqual(scene.walls, [{ type: 'line', points: [0, 0, 70, 35] }]);
    assert.deepEqual(scene.doors, [{ points: [70, 70, 140, 70], is_open: false }]);
    assert.deepEqual(scene.lights, [{ x: 35, y: 35, dim_radius: 35, bright_radius: 17.5, color: '#fbbf24', flicker: false }]);

    const bare = parse({ resolution: { map_size: { x: 1, y: 1 }, pixels_per_grid: 50 }, image: png(50, 50).toString('base64') });
    assert.deepEqual([bare.walls, bare.doors, bare.lights], [[], [], []]);
    const withBom = parseDd2vtt(Buffer.from(`\uFEFF${JSON.stringify(battleMapExport())}`));
    assert.equal(withBom.walls.length, 4);
    const dataUrl = parse(battleMapExport({ image: `data:image/png;base64,${png(400, 300).toString('base64')}` }));
    assert.equal(dataUrl.imageInfo.width, 400);
  });

  it('refuses malformed exports with a clear error', () => {
    const b64 = (bytes) => Buffer.from(bytes).toString('base64');
    const cases = [
      ['not JSON', '{"resolution": ', /not valid JSON/],
      ['a list', [], /expected a JSON object/],
      ['no resolution', battleMapExport({ resolution: undefined }), /has no resolution/],
      ['zero pixels per grid', battleMapExport({ resolution: { map_size: { x: 4, y: 3 }, pixels_per_grid: 0 } }), /pixels_per_grid/],
      ['text pixels per grid', battleMapExport({ resolution: { map_size: { x: 4, y: 3 }, pixels_per_grid: '100' } }), /pixels_per_grid/],
      ['no map size', battleMapExport({ resolution: { pixels_per_grid: 100 } }), /map_size/],
      ['map of too many squares', battleMapExport({ resolution: { map_size: { x: 2000, y: 2000 }, pixels_per_grid: 100 } }), /map size of 200000 × 200000 pixels is out of range/],
      ['map below a pixel', battleMapExport({ resolution: { map_size: { x: 0.001, y: 3 }, pixels_per_grid: 100 } }), /map size of 0 × 300 pixels is out of range/],
      ['bad origin', battleMapExport({ resolution: { map_origin: { x: 'a' }, map_size: { x: 4, y: 3 }, pixels_per_grid: 100 } }), /map_origin is not a point/],
      ['no image', battleMapExport({ image: undefined }), /has no map image/],
      ['empty image', battleMapExport({ image: '' }), /has no map image/],
      ['image not base64', battleMapExport({ image: '***not base64***' }), /not valid base64/],
      ['image of text', battleMapExport({ image: b64('hello there') }), /image is unusable: The file is not a PNG, JPEG, WebP or GIF/],
      ['image of SVG', battleMapExport({ image: b64(SVG) }), /image is unusable: The file is not a PNG/],
      ['truncated image', battleMapExport({ image: b64(png(4, 4).subarray(0, 16)) }), /image is unusable: .*truncated/],
      ['huge image', battleMapExport({ image: b64(pngHeader(20000, 20000)) }), /image is unusable: The image is too large/],
      ['walls not a list', battleMapExport({ line_of_sight: {} }), /line_of_sight is not a list/],
      ['polyline not a list', battleMapExport({ line_of_sight: [5] }), /line_of_sight\[0\] is not a list of points/],
      ['bad wall point', battleMapExport({ line_of_sight: [[{ x: 1, y: 1 }, { x: 1 }]] }), /line_of_sight\[0\]\[1\] is not a point/],
      ['door with one bound', battleMapExport({ portals: [{ bounds: [{ x: 1, y: 1 }] }] }), /portals\[0\] has no bounds/],
      ['door without bounds', battleMapExport({ portals: [null] }), /portals\[0\] has no bounds/],
      ['light without position', battleMapExport({ lights: [{ range: 2 }] }), /lights\[0\]\.position is not a point/],
      ['light with negative range', battleMapExport({ lights: [{ position: { x: 1, y: 1 }, range: -1 }] }), /lights\[0\] has no valid range/],
      ['light with a bad colour', battleMapExport({ lights: [{ position: { x: 1, y: 1 }, range: 1, color: 'red' }] }), /lights\[0\] has an invalid color "red"/],
    ];
    for (const [label, doc, message] of cases) {
      const bytes = Buffer.from(typeof doc === 'string' ? doc : JSON.stringify(doc));
      assert.throws(() => parseDd2vtt(bytes), (err) => err instanceof Dd2vttError && message.test(err.message), label);
    }
  });
});
