import { describe, expect, it } from 'vitest';
import { TOKEN_DEFAULTS } from '../map/model/records';
import { normaliseSession, normaliseSnapshot, SESSION_DEFAULTS } from './records';

describe('session record', () => {
  it('takes the assumed defaults for every absent field', () => {
    expect(normaliseSession({ id: 4, name: 'Keep' })).toEqual({ id: 4, name: 'Keep', ...SESSION_DEFAULTS });
    expect(SESSION_DEFAULTS).toMatchObject({
      grid_size: 50,
      grid_color: 'rgba(0,0,0,0.35)',
      grid_thickness: 0.7,
      fow_enabled: false,
      fow_blur: 16,
      fow_color: '#000000',
      ambient_light: 'bright',
      active_srd_edition: 'both',
      combat_active: false,
      combat_turn: 0,
      token_name_font_size: 45,
      spawn_map_id: null,
    });
  });

  it('keeps what the server sent when it is well formed', () => {
    const full = {
      id: 9, name: 'Crypt', map_id: 3, map_image: 'maps/crypt.png', map_name: 'Crypt', map_width: 2400, map_height: 1800,
      grid_size: 70, grid_color: '#ff0000', grid_thickness: 2, fow_enabled: true, fow_blur: 0, fow_color: '#123',
      ambient_light: 'dark', active_srd_edition: '2024', combat_active: true, combat_turn: 5, token_name_font_size: 30,
      spawn_map_id: 3,
    };
    expect(normaliseSession(full)).toEqual(full);
  });

  // field, value as sent, value read
  it.each([
    ['id', '12', 12],
    ['map_id', '3', 3],
    ['map_id', null, null],
    ['map_width', '2000', 2000],
    ['grid_size', '70', 70],
    ['grid_size', 0, 50],
    ['grid_size', '50px', 50],
    ['grid_thickness', '1.5', 1.5],
    ['fow_enabled', 1, true],
    ['fow_enabled', '0', false],
    ['fow_enabled', 'yes', false],
    ['fow_blur', 'NaN', 16],
    ['fow_color', '#abcd', '#000000'],
    ['ambient_light', 'gloomy', 'bright'],
    ['active_srd_edition', 2014, '2014'],
    ['combat_active', 'true', true],
    ['combat_turn', '7', 7],
    ['combat_turn', -1, 0],
    ['token_name_font_size', '200', 100],
    ['token_name_font_size', 3, 10],
    ['token_name_font_size', 44.6, 45],
    ['spawn_map_id', '0', null],
  ])('%s sent as %o is read as %o', (field, sent, read) => {
    expect(normaliseSession({ id: 1, name: 'S', [field]: sent })).toMatchObject({ [field]: read });
  });

  it('reads a missing or junk session as id 0 with defaults', () => {
    expect(normaliseSession(undefined)).toEqual({ id: 0, name: '', ...SESSION_DEFAULTS });
    expect(normaliseSession('session')).toEqual({ id: 0, name: '', ...SESSION_DEFAULTS });
  });
});

describe('state snapshot', () => {
  it('treats missing lists as empty and the default spawn point as (0, 0)', () => {
    const snapshot = normaliseSnapshot({ session: { id: 1, name: 'S' } });
    expect(snapshot).toEqual({
      session: { id: 1, name: 'S', ...SESSION_DEFAULTS },
      tokens: [], walls: [], doors: [], lights: [], magicalDarkness: [], spellTemplates: [], dmMarkers: [], terrain: [],
      playerMapOverrides: new Map(), spawnPoints: [], spawnPoint: { col: 0, row: 0 },
    });
  });

  it('normalises elements and drops what is not a record', () => {
    const snapshot = normaliseSnapshot({
      session: { id: 1, name: 'S' },
      tokens: [{ id: '5', name: 'Orc', is_hidden: true, grid_col: '2' }, { name: 'no id' }, 'junk', null],
      walls: [{ id: 1, type: 'line', points: [0, 0, 1, 1] }, 7],
      doors: 'not a list',
      playerMapOverrides: { Ann: '4', Bob: 'x' },
      spawnPoint: { col: '3', row: 2, radius: '1' },
    });
    expect(snapshot.tokens).toEqual([{ ...TOKEN_DEFAULTS, id: 5, name: 'Orc', is_hidden: true, grid_col: 2 }]);
    expect(snapshot.walls).toEqual([{ id: 1, type: 'line', points: [0, 0, 1, 1] }]);
    expect(snapshot.doors).toEqual([]);
    expect(snapshot.playerMapOverrides).toEqual(new Map([['Ann', 4]]));
    expect(snapshot.spawnPoint).toEqual({ col: 3, row: 2, radius: 1 });
  });
});
