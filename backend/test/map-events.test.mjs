import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { dump, join, nextEvent, recorder, seedCreature, seedMap, settle, table } from './game.mjs';

/** A session with two maps (the first current), a creature and a few tokens. */
async function mapTable(t) {
  const tbl = await table(t);
  const { game, sessionId } = tbl;
  const { mapId, ids } = seedMap(game.db, sessionId, [{ name: 'Goblin' }, { name: 'Lurker', hidden: true }]);
  const other = Number(
    game.db.prepare("INSERT INTO maps (session_id, name, width, height, created_at) VALUES (?, 'Tower', 800, 600, 'now')").run(sessionId)
      .lastInsertRowid,
  );
  const creatureId = seedCreature(game.db, sessionId, { name: 'Owlbear' });
  return { ...tbl, mapId, other, goblin: ids[0], lurker: ids[1], creatureId };
}

const fieldsMatch = (fields) => (got) =>
  Object.entries(fields).every(([key, value]) =>
    typeof value === 'function' ? value(got?.[key]) : JSON.stringify(got?.[key]) === JSON.stringify(value),
  );

describe('map-state events', () => {
  it('reach the players with stored records, and a rejoin sees them', async (t) => {
    const { game, code, sessionId, dm, ana, mapId, goblin, creatureId } = await mapTable(t);
    const isId = (v) => Number.isInteger(v) && v > 0;
    // [request, payload, event a player receives, fields of it]
    const cases = [
      ['change_grid_size', { sessionId, gridSize: '70' }, 'grid_size_changed', { gridSize: 70 }],
      ['change_grid_style', { sessionId, gridColor: 'rgba(10,20,30,0.50)', gridThickness: 2 }, 'grid_style_changed', { gridColor: 'rgba(10,20,30,0.50)', gridThickness: 2 }],
      ['change_token_name_font_size', { sessionId, tokenNameFontSize: 250 }, 'token_name_font_size_changed', { tokenNameFontSize: 100 }],
      ['toggle_fow', { sessionId }, 'fow_changed', { enabled: true }],
      ['set_fow_blur', { sessionId, blur: 12 }, 'fow_blur_changed', { blur: 12 }],
      ['set_fow_color', { sessionId, color: '#123' }, 'fow_color_changed', { color: '#123' }],
      ['set_ambient_light', { sessionId, ambientLight: 'dim' }, 'ambient_light_changed', { ambientLight: 'dim' }],
      ['add_token', { sessionId, mapId: null, creatureId, gridCol: 4, gridRow: 5 }, 'token_added', { token: (tk) => tk.name === 'Owlbear' && tk.grid_col === 4 && tk.map_id === mapId }],
      ['move_token', { tokenId: goblin, gridCol: 2.5, gridRow: '3' }, 'token_moved', { tokenId: goblin, gridCol: 2.5, gridRow: 3 }],
      ['update_token_hp', { tokenId: goblin, currentHp: 7 }, 'token_hp_changed', { tokenId: goblin, currentHp: 7 }],
      ['update_token_temp_hp', { tokenId: goblin, tempHp: 3 }, 'token_temp_hp_changed', { tokenId: goblin, tempHp: 3 }],
      ['update_token_conditions', { tokenId: goblin, conditions: ['prone', 'prone', 'poisoned'] }, 'token_conditions_changed', { conditions: ['prone', 'poisoned'] }],
      ['update_token_initiative', { tokenId: goblin, initiative: 14 }, 'token_initiative_changed', { initiative: 14 }],
      ['update_token_nickname', { tokenId: goblin, nickname: '' }, 'token_nickname_changed', { nickname: null }],
      ['update_token_size', { tokenId: goblin, size: 'large' }, 'token_size_changed', { size: 'large' }],
      ['toggle_token_flying', { tokenId: goblin }, 'token_flying_changed', { isFlying: true }],
      ['add_wall', { mapId, type: 'line', points: [0, 0, 100, 0] }, 'wall_added', { wall: (w) => w.type === 'line' && w.points.length === 4 && isId(w.id) }],
      ['add_door', { mapId, style: 'heavy', points: [0, 50, 50, 50] }, 'door_added', { door: (d) => d.style === 'heavy' && d.is_open === false }],
      ['add_light', { mapId, color: '#ff0000', spreadAngle: 60, x: 10, y: 20, brightRadius: 30, dimRadius: 60, direction: 90 }, 'light_added', { light: (l) => l.spread_angle === 60 && l.flicker === true }],
      ['add_magical_darkness', { sessionId, mapId: null, zoneType: 'water', shape: 'polygon', x: 0, y: 0, radius: 0, polyPoints: [0, 0, 10, 0, 10, 10] }, 'magical_darkness_added', { darkness: (z) => z.zone_type === 'water' && z.poly_points.length === 6 }],
      ['place_template', { type: 'circle', points: [50, 50, 20] }, 'template_placed', { type: 'circle', points: [50, 50, 20] }],
      ['set_player_map_override', { sessionId, playerName: 'Bo', mapId }, 'player_map_override_changed', { playerName: 'Bo', mapId }],
    ];
    const matching = (fields) => fieldsMatch(fields);
    for (const [event, payload, expected, fields] of cases) {
      const arrived = nextEvent(ana.socket, expected, matching(fields));
      dm.socket.emit(event, payload);
      await arrived;
    }

    // A player opens a door; the DM's view hears it.
    const doorId = game.db.prepare('SELECT id FROM doors').get().id;
    const opened = nextEvent(dm.socket, 'door_toggled', fieldsMatch({ doorId, isOpen: true }));
    ana.socket.emit('toggle_door', { doorId });
    await opened;

    const back = await join(game, code, 'player', 'Ana');
    const state = back.joined.state;
    assert.equal(state.session.grid_size, 70);
    assert.equal(state.session.fow_enabled, true);
    assert.equal(state.session.ambient_light, 'dim');
    assert.equal(state.walls.length, 1);
    assert.equal(state.doors[0].is_open, true);
    assert.equal(state.lights.length, 1);
    assert.equal(state.magicalDarkness.length, 1);
    assert.equal(state.spellTemplates.length, 1);
    assert.deepEqual(state.playerMapOverrides, { Bo: mapId });
    const moved = state.tokens.find((tk) => tk.id === goblin);
    assert.deepEqual([moved.grid_col, moved.grid_row, moved.current_hp, moved.size, moved.nickname], [2.5, 3, 7, 'large', null]);
    assert.deepEqual(moved.conditions, ['prone', 'poisoned']);
  });

  it('keeps hidden tokens, DM markers and spawn points off the players\u2019 and spectators\u2019 wires', async (t) => {
    const { game, sessionId, dm, ana, tv, lurker, mapId } = await mapTable(t);
    const heard = [ana, tv].map((member) => recorder(member.socket));

    dm.socket.emit('add_dm_marker', { markerType: 'trap', label: 'Pit', note: 'DC 15', gridCol: 3, gridRow: 3 });
    dm.socket.emit('move_token', { tokenId: lurker, gridCol: 9, gridRow: 9 });
    dm.socket.emit('update_token_hp', { tokenId: lurker, currentHp: 1 });
    dm.socket.emit('add_spawn_point', { mapId, label: 'Gate', gridCol: 1, gridRow: 1, shapePoints: [] });
    dm.socket.emit('set_spawn_point', { mapId, radius: 2 });
    const last = nextEvent(dm.socket, 'spawn_point_set');
    await last;
    await settle(200);
    assert.deepEqual(heard.flat(), []);
    assert.equal(game.db.prepare('SELECT COUNT(*) AS n FROM dm_markers').get().n, 1);

    // Revealing the lurker introduces it to the players; hiding it again makes them drop it.
    const revealed = nextEvent(ana.socket, 'token_added', fieldsMatch({ token: (tk) => tk.id === lurker }));
    const dmSees = nextEvent(dm.socket, 'token_visibility_changed', fieldsMatch({ tokenId: lurker, isHidden: false }));
    dm.socket.emit('toggle_token_visibility', { tokenId: lurker });
    await Promise.all([revealed, dmSees]);
    const hidden = nextEvent(tv.socket, 'token_visibility_changed', fieldsMatch({ tokenId: lurker, isHidden: true }));
    dm.socket.emit('toggle_token_visibility', { tokenId: lurker });
    await hidden;

    // map_changed carries the hidden token and spawn points for the DM alone.
    const forDm = nextEvent(dm.socket, 'map_changed');
    const forAna = nextEvent(ana.socket, 'map_changed');
    dm.socket.emit('change_map', { sessionId, mapId });
    const [a, b] = await Promise.all([forDm, forAna]);
    assert.deepEqual(a.tokens.map((tk) => tk.name).sort(), ['Goblin', 'Lurker']);
    assert.deepEqual(b.tokens.map((tk) => tk.name), ['Goblin']);
    assert.equal(a.spawnPoints.length, 1);
    assert.equal(b.spawnPoints, undefined);
    assert.equal(b.map.id, mapId);
  });

  it('sends map events only to those who show that map', async (t) => {
    const { sessionId, dm, ana, bo, mapId, other } = await mapTable(t);
    const pinned = nextEvent(bo.socket, 'player_map_override_changed');
    dm.socket.emit('set_player_map_override', { sessionId, playerName: 'Bo', mapId: other });
    await pinned;
    const boHeard = recorder(bo.socket);
    const anaWall = nextEvent(ana.socket, 'wall_added');
    dm.socket.emit('add_wall', { mapId, type: 'line', points: [0, 0, 1, 1] });
    await anaWall;
    const boWall = nextEvent(bo.socket, 'wall_added');
    dm.socket.emit('add_wall', { mapId: other, type: 'line', points: [5, 5, 6, 6] });
    await boWall;
    assert.deepEqual(boHeard.map((e) => e.event), ['wall_added'], 'Bo hears only his own map');
  });

  it('gives each player one token at the spawn point and lets them move only their own', async (t) => {
    const { game, sessionId, dm, ana, bo, mapId, goblin } = await mapTable(t);
    game.db.prepare('UPDATE maps SET spawn_col = 6, spawn_row = 7 WHERE id = ?').run(mapId);
    const ready = nextEvent(ana.socket, 'player_token_ready');
    const seen = nextEvent(dm.socket, 'token_added', fieldsMatch({ token: (tk) => tk.player_name === 'Ana' }));
    ana.socket.emit('create_player_token', { sessionId, playerName: 'Ana', maxHp: 31 });
    const { tokenId } = await ready;
    const { token } = await seen;
    assert.deepEqual([token.id, token.grid_col, token.grid_row, token.max_hp, token.is_player], [tokenId, 6, 7, 31, true]);

    const again = nextEvent(ana.socket, 'player_token_ready');
    ana.socket.emit('create_player_token', { sessionId, playerName: 'Ana' });
    assert.equal((await again).tokenId, tokenId, 'the same token, not a second one');

    const before = dump(game.db);
    const dmHeard = recorder(dm.socket);
    bo.socket.emit('move_token', { tokenId, gridCol: 0, gridRow: 0 });
    bo.socket.emit('move_token', { tokenId: goblin, gridCol: 0, gridRow: 0 });
    bo.socket.emit('create_player_token', { sessionId, playerName: 'Ana' });
    bo.socket.emit('update_token_hp', { tokenId, currentHp: 0 });
    await settle(300);
    assert.deepEqual(dmHeard, []);
    assert.deepEqual(dump(game.db), before);

    const moved = nextEvent(dm.socket, 'token_moved');
    ana.socket.emit('move_token', { tokenId, gridCol: 8, gridRow: 8 });
    assert.deepEqual(await moved, { tokenId, gridCol: 8, gridRow: 8 });
  });

  it('drops DM map requests from players and spectators', async (t) => {
    const { game, sessionId, ana, tv, dm, mapId, goblin } = await mapTable(t);
    const before = dump(game.db);
    const heard = recorder(dm.socket);
    const requests = [
      ['change_map', { sessionId, mapId: null }],
      ['toggle_fow', { sessionId }],
      ['add_wall', { mapId, type: 'line', points: [0, 0, 1, 1] }],
      ['remove_token', { tokenId: goblin }],
      ['toggle_token_visibility', { tokenId: goblin }],
      ['add_dm_marker', { markerType: 'trap', label: '', note: '', gridCol: 0, gridRow: 0 }],
      ['set_player_map_override', { sessionId, playerName: 'Ana', mapId }],
      ['place_template', { type: 'circle', points: [1, 1, 1] }],
      ['dm_send_token_to_map', { tokenId: goblin, mapId, spawnPointId: null }],
    ];
    for (const sender of [ana, tv]) for (const [event, payload] of requests) sender.socket.emit(event, payload);
    tv.socket.emit('toggle_door', { doorId: 1 });
    tv.socket.emit('move_token', { tokenId: goblin, gridCol: 1, gridRow: 1 });
    await settle(400);
    assert.deepEqual(heard, []);
    assert.deepEqual(dump(game.db), before);
  });

  it('sends a token to another map at a spawn point', async (t) => {
    const { game, dm, tv, goblin, mapId, other } = await mapTable(t);
    const gate = Number(
      game.db.prepare("INSERT INTO spawn_points (map_id, label, grid_col, grid_row) VALUES (?, 'Gate', 11, 12)").run(other).lastInsertRowid,
    );
    const arrived = nextEvent(tv.socket, 'token_map_changed');
    dm.socket.emit('dm_send_token_to_map', { tokenId: goblin, mapId: other, spawnPointId: gate });
    assert.deepEqual(await arrived, { tokenId: goblin, fromMapId: mapId, toMapId: other, gridCol: 11, gridRow: 12 });
  });
});
