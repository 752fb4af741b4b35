import { describe, expect, it } from 'vitest';
import {
  conditionColour,
  drawnDimRadius,
  markerKind,
  normaliseDefaultSpawnPoint,
  normaliseDmMarker,
  normaliseDoor,
  normaliseLight,
  normaliseList,
  normaliseMap,
  normaliseMapStateBundle,
  normaliseMeasurement,
  normaliseNamedSpawnPoint,
  normaliseSpellTemplate,
  normaliseTerrainLibraryPiece,
  normaliseTerrainPiece,
  normaliseToken,
  normaliseTokenPatch,
  normaliseWall,
  normaliseZone,
  TOKEN_DEFAULTS,
  TOKEN_SIZE_TABLE,
  visionDimRadius,
} from './records';

describe('token record', () => {
  it('fills every absent field with its default', () => {
    expect(normaliseToken({ id: 3 })).toEqual({ ...TOKEN_DEFAULTS, id: 3 });
    expect(TOKEN_DEFAULTS).toMatchObject({
      size: 'medium', temp_hp: 0, vision_type: 'normal', vision_range: 0,
      token_light_color: '#fbbf24', token_light_flicker: true, conditions: [], senses: [],
    });
  });

  // field, value as sent, value read
  it.each([
    ['id', '7', 7],
    ['map_id', '2', 2],
    ['map_id', null, null],
    ['grid_col', '2.5', 2.5],
    ['grid_row', ' 4 ', 4],
    ['grid_col', '3px', 0],
    ['size', 'huge', 'huge'],
    ['size', 'colossal', 'medium'],
    ['size', 'Large', 'medium'],
    ['nickname', '', null],
    ['nickname', 'Grim', 'Grim'],
    ['current_hp', '12', 12],
    ['temp_hp', undefined, 0],
    ['is_hidden', 1, true],
    ['is_hidden', '0', false],
    ['is_flying', 'yes', false],
    ['conditions', '["prone","poisoned"]', ['prone', 'poisoned']],
    ['conditions', ['prone', 3, ''], ['prone']],
    ['conditions', 'prone', []],
    ['senses', '[{"type":"darkvision","range":"60"}]', [{ type: 'darkvision', range: 60 }]],
    ['senses', [{ type: 'Blindsight' }, { type: 'normal' }, { range: 30 }, 'x'], [{ type: 'blindsight', range: 60 }, { type: 'normal', range: 0 }]],
    ['token_light_bright', '20', 20],
    ['token_light_color', 'orange', '#fbbf24'],
    ['token_light_flicker', 0, false],
    ['token_light_flicker', false, false],
    ['token_light_flicker', null, true],
    ['initiative', '17', 17],
    ['initiative', 'n/a', null],
    ['creature_id', '0', null],
  ])('%s sent as %o is read as %o', (field, sent, read) => {
    expect(normaliseToken({ id: 1, [field]: sent })).toMatchObject({ [field]: read });
  });

  it.each([[{}], [{ id: 0 }], [{ id: -2 }], [{ id: 1.5 }], [{ id: 'abc' }], ['token'], [null], [[{ id: 1 }]]])(
    'rejects %o',
    (raw) => {
      expect(normaliseToken(raw)).toBeUndefined();
    },
  );

  it('leaves out of a partial token the fields that are absent, unreadable or foreign', () => {
    expect(normaliseTokenPatch({ id: '4', current_hp: '9', grid_col: 'x', is_dead: 1, is_hidden: 'maybe', secret: 'x' })).toEqual({
      id: 4,
      current_hp: 9,
      is_dead: true,
    });
  });

  it('has the footprints and image scales of every size', () => {
    expect(Object.entries(TOKEN_SIZE_TABLE).map(([size, e]) => `${size}:${e.cells}:${e.imageScale}:${e.label}`)).toEqual([
      'tiny:1:0.45:Tiny', 'small:1:0.85:Small', 'medium:1:0.85:Medium',
      'large:2:0.92:Large', 'huge:3:0.92:Huge', 'gargantuan:4:0.92:Gargantuan',
    ]);
  });

  it.each([
    ['poisoned', '#4ade80'],
    ['submerged', '#06b6d4'],
    ['bleeding', undefined],
    ['toString', undefined],
  ])('condition %s has the ring colour %s', (condition, colour) => {
    expect(conditionColour(condition)).toBe(colour);
  });
});

describe('element records', () => {
  // normaliser, sent, read (undefined = rejected)
  it.each([
    ['wall', normaliseWall, { id: '1', type: 'line', points: ['0', 10, '20.5', 30] }, { id: 1, type: 'line', points: [0, 10, 20.5, 30] }],
    ['wall', normaliseWall, { id: 1, type: 'polygon', points: '[0,0,10,0,10,10]' }, { id: 1, type: 'polygon', points: [0, 0, 10, 0, 10, 10] }],
    ['short wall kept', normaliseWall, { id: 1, type: 'circle', points: [5] }, { id: 1, type: 'circle', points: [5] }],
    ['wall', normaliseWall, { id: 1, type: 'arc', points: [0, 0, 1, 1] }, undefined],
    ['wall', normaliseWall, { id: 1, type: 'line', points: [0, 0, 'x', 1] }, undefined],
    ['wall', normaliseWall, { id: 1, type: 'line' }, undefined],
    ['door', normaliseDoor, { id: 2, points: [0, 0, 50, 0] }, { id: 2, points: [0, 0, 50, 0], is_open: false, open_dir: 1, style: 'standard' }],
    ['door', normaliseDoor, { id: 2, points: [0, 0, 50, 0], is_open: 1, open_dir: '-1', style: 'portcullis' }, { id: 2, points: [0, 0, 50, 0], is_open: true, open_dir: -1, style: 'portcullis' }],
    ['door', normaliseDoor, { id: 2, points: [0, 0, 50, 0], open_dir: -2, style: 'iron' }, { id: 2, points: [0, 0, 50, 0], is_open: false, open_dir: 1, style: 'standard' }],
    ['light', normaliseLight, { id: 3, x: '10', y: 20 }, { id: 3, x: 10, y: 20, bright_radius: 60, dim_radius: null, color: '#fbbf24', direction: 0, spread_angle: 360, flicker: true, label: '' }],
    ['light', normaliseLight, { id: 3, x: 1, y: 2, bright_radius: '30', dim_radius: '90', color: '#fff', direction: '-90', spread_angle: 60, flicker: 'false', label: 'Torch' }, { id: 3, x: 1, y: 2, bright_radius: 30, dim_radius: 90, color: '#fff', direction: -90, spread_angle: 60, flicker: false, label: 'Torch' }],
    ['zone', normaliseZone, { id: 4, x: '100', y: 50, radius: '30' }, { id: 4, zone_type: 'darkness', shape: 'circle', x: 100, y: 50, radius: 30, poly_points: [], feather_amount: 0 }],
    ['zone', normaliseZone, { id: 4, zone_type: 'water', shape: 'polygon', x: 0, y: 0, radius: 0, poly_points: [0, 0, 10, 0, 10, 10], feather_amount: '73' }, { id: 4, zone_type: 'water', shape: 'polygon', x: 0, y: 0, radius: 0, poly_points: [0, 0, 10, 0, 10, 10], feather_amount: 50 }],
    ['zone', normaliseZone, { id: 4, zone_type: 'lava', shape: 'blob', poly_points: [1, 'x'], feather_amount: 12.4 }, { id: 4, zone_type: 'darkness', shape: 'circle', x: 0, y: 0, radius: 0, poly_points: [], feather_amount: 12 }],
    ['template', normaliseSpellTemplate, { id: 5, type: 'cone', points: [0, 0, '30', 40] }, { id: 5, type: 'cone', points: [0, 0, 30, 40], color: '#a855f7', label: '' }],
    ['template', normaliseSpellTemplate, { id: 5, type: 'circle', points: [1, 2, 3], color: '#11223344', label: 'Fireball' }, { id: 5, type: 'circle', points: [1, 2, 3], color: '#11223344', label: 'Fireball' }],
    ['template', normaliseSpellTemplate, { id: 5, type: 'circle', points: [1, 2, 3], color: '#1122' }, { id: 5, type: 'circle', points: [1, 2, 3], color: '#a855f7', label: '' }],
    ['template', normaliseSpellTemplate, { id: 5, type: 'sphere', points: [1, 2, 3] }, undefined],
    ['terrain', normaliseTerrainPiece, { id: 6, lib_image_path: 't/rock.png', grid_col: '1.5', grid_row: 2, width: '2', height: 0 }, { id: 6, lib_image_path: 't/rock.png', grid_col: 1.5, grid_row: 2, width: 2, height: 1, rotation: 0, hide_until_revealed: false, is_revealed: false }],
    ['library piece', normaliseTerrainLibraryPiece, { id: 7, name: 'Rock', lib_image_path: 'r.png', hide_until_revealed: 1 }, { id: 7, name: 'Rock', lib_image_path: 'r.png', default_w: 1, default_h: 1, hide_until_revealed: true }],
    ['marker', normaliseDmMarker, { id: 8, marker_type: 'trap', grid_col: '3', grid_row: 4 }, { id: 8, marker_type: 'trap', label: '', note: '', grid_col: 3, grid_row: 4 }],
    ['spawn point', normaliseNamedSpawnPoint, { id: 9, map_id: '2', label: 'Gate', grid_col: '1', grid_row: 1, radius: '12.6', shape_points: '[{"col":0,"row":0},{"col":"2","row":0},{"col":1}]' }, { id: 9, map_id: 2, label: 'Gate', grid_col: 1, grid_row: 1, radius: 10, shape_points: [{ col: 0, row: 0 }, { col: 2, row: 0 }] }],
    ['map', normaliseMap, { id: '3', name: 'Crypt', image_path: 'm/c.png', width: '1000', height: 730, grid_size: '0' }, { id: 3, name: 'Crypt', image_path: 'm/c.png', width: 1000, height: 730, grid_size: 50, floor_label: '' }],
  ])('%s: %o is read as %o', (_kind, normalise: (raw: unknown) => unknown, sent, read) => {
    expect(normalise(sent)).toEqual(read);
  });

  it('drops junk items of a list and treats a non-list as empty', () => {
    expect(normaliseList([{ id: 1, type: 'line', points: [0, 0, 1, 1] }, { id: 'x' }, 7, null], normaliseWall)).toEqual([
      { id: 1, type: 'line', points: [0, 0, 1, 1] },
    ]);
    expect(normaliseList({ 0: { id: 1 } }, normaliseToken)).toEqual([]);
  });

  it('derives the dim radius that vision and DM drawing assume', () => {
    const light = normaliseLight({ id: 1, x: 0, y: 0, bright_radius: 40 })!;
    expect([visionDimRadius(light), drawnDimRadius(light)]).toEqual([120, 80]);
    const explicit = normaliseLight({ id: 1, x: 0, y: 0, bright_radius: 40, dim_radius: 0 })!;
    expect([visionDimRadius(explicit), drawnDimRadius(explicit)]).toEqual([0, 0]);
  });

  it.each([
    ['trap', '🪤', '#ef4444'],
    ['npc', '🧙', '#10b981'],
    ['dragon', '📝', '#6b7280'],
    ['constructor', '📝', '#6b7280'],
  ])('marker kind %s is drawn with %s in %s', (kind, emoji, colour) => {
    expect(markerKind(kind)).toEqual({ emoji, colour });
  });
});

describe('spawn points, measurements and the map state bundle', () => {
  it.each([
    [undefined, { col: 0, row: 0 }],
    [{ col: '2.5', row: 3 }, { col: 2.5, row: 3 }],
    [{ col: 1, row: 1, radius: '2' }, { col: 1, row: 1, radius: 2 }],
    [{ col: 'x', row: null }, { col: 0, row: 0 }],
  ])('default spawn point %o is read as %o', (sent, read) => {
    expect(normaliseDefaultSpawnPoint(sent)).toEqual(read);
  });

  it.each([
    [{ type: 'ruler', start: { x: '1', y: 2 }, end: { x: 3, y: 4 } }, { type: 'ruler', start: { x: 1, y: 2 }, end: { x: 3, y: 4 } }],
    [{ type: 'square', start: { x: 1, y: 2 }, end: { x: 3, y: 4 } }, undefined],
    [{ type: 'cone', start: { x: 1 }, end: { x: 3, y: 4 } }, undefined],
    [null, undefined],
  ])('measurement %o is read as %o', (sent, read) => {
    expect(normaliseMeasurement(sent)).toEqual(read);
  });

  it('reads a bundle with its lists normalised and missing parts empty', () => {
    const bundle = normaliseMapStateBundle({
      map: { id: 2, name: 'Cave', image_path: 'c.png', width: 800, height: 600 },
      tokens: [{ id: '1', grid_col: '2' }, { name: 'no id' }],
      walls: 'none',
      spawnPoint: { col: 4, row: '5' },
    });
    expect(bundle).toEqual({
      map: { id: 2, name: 'Cave', image_path: 'c.png', width: 800, height: 600, grid_size: 50, floor_label: '' },
      walls: [], doors: [], lights: [], magicalDarkness: [], dmMarkers: [],
      tokens: [{ ...TOKEN_DEFAULTS, id: 1, grid_col: 2 }],
      spawnPoint: { col: 4, row: 5 },
    });
    expect(normaliseMapStateBundle({ map: { name: 'no id' } }).map).toBeNull();
  });
});
