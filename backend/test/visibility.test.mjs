// What players and spectators receive, recorded off the wire: every request
// the server accepts is sent once while each participant's socket traffic is
// recorded, then each recording is read the way that viewer would know the
// table, and nothing the DM keeps to themself may be in it.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';
import { createSession, nextEvent, recorder, seedCreature, seedMap, silentLogger, startGame } from './game.mjs';
import { loadSource } from './src-module.mjs';

const { clientEventSchemas } = createRequire(import.meta.url)('../dist/server.js');
const { ServerEvent, VIEW_REDUCERS } = loadSource('../../frontend/protocol/events.ts', '../../frontend/map/model/reducers.ts');

// Text the DM alone may read; each secret record carries it.
const SECRET = 'SECRET';
// Events that only the DM console receives.
const DM_ONLY_EVENTS = new Set([
  'users_updated',
  'whisper_sent',
  'session_ambients_changed',
  'spawn_map_changed',
  'dm_marker_added',
  'dm_marker_updated',
  'dm_marker_removed',
  'spawn_point_set',
  'spawn_point_added',
  'spawn_point_updated',
  'spawn_point_removed',
]);
// Events for the DM and the television only.
const SCREEN_EVENTS = new Set(['tv_camera_changed']);
const PLAYER_ONLY_EVENTS = new Set(['whisper_received', 'handout_received', 'treasure_received', 'currency_received', 'player_token_ready']);
// Events for the DM and players, never the television.
const TABLE_EVENTS = new Set(['concentration_check']);

/** Connects and joins with the socket's whole traffic recorded from before the join. */
async function recordedJoin(game, code, role, name, dmPassword) {
  const socket = game.connect();
  const seen = recorder(socket);
  const joined = nextEvent(socket, 'session_joined');
  socket.emit('join_session', { sessionCode: code, role, name, ...(dmPassword ? { dmPassword } : {}) });
  return { socket, seen, name, role, joined: await joined };
}

/**
 * A table with something of every secret kind on its current map: a hidden
 * token, a secret terrain piece, a DM marker, a named and a default spawn
 * point, and a light with a caption.
 */
async function secretTable(t) {
  const logger = silentLogger();
  const game = await startGame(t, { logger });
  const { body } = await createSession(game.base);
  const sessionId = body.id;
  const db = game.db;
  const { mapId, ids } = seedMap(db, sessionId, [
    { name: 'Goblin' },
    { name: `${SECRET}-lurker`, hidden: true },
    { name: `${SECRET}-doomed`, hidden: true },
    { name: 'Shade' },
  ]);
  const other = Number(
    db.prepare("INSERT INTO maps (session_id, name, width, height, created_at) VALUES (?, 'Tower', 800, 600, 'now')").run(sessionId)
      .lastInsertRowid,
  );
  db.prepare('UPDATE maps SET spawn_col = 7, spawn_row = 9, spawn_radius = 2 WHERE id = ?').run(mapId);
  const library = Number(
    db.prepare("INSERT INTO terrain_library (session_id, name, lib_image_path, hide_until_revealed) VALUES (?, 'Pit', 'terrain/pit.png', 1)").run(sessionId)
      .lastInsertRowid,
  );
  const insertPiece = db.prepare(
    'INSERT INTO terrain_pieces (map_id, library_id, lib_image_path, grid_col, grid_row, width, height, hide_until_revealed, is_revealed) VALUES (?, ?, ?, 1, 1, 1, 1, ?, 0)',
  );
  const secretPiece = Number(insertPiece.run(mapId, library, 'terrain/pit.png', 1).lastInsertRowid);
  const openPiece = Number(insertPiece.run(mapId, library, 'terrain/rock.png', 0).lastInsertRowid);
  db.prepare("INSERT INTO dm_markers (map_id, marker_type, label, note, grid_col, grid_row) VALUES (?, 'trap', ?, ?, 2, 2)").run(
    mapId,
    `${SECRET}-marker`,
    `${SECRET}-note`,
  );
  db.prepare("INSERT INTO spawn_points (map_id, label, grid_col, grid_row, radius, shape_points) VALUES (?, ?, 3, 3, 1, '[]')").run(
    mapId,
    `${SECRET}-gate`,
  );
  db.prepare("INSERT INTO lights (map_id, x, y, bright_radius, dim_radius, color, label) VALUES (?, 10, 10, 20, 40, '#ffaa00', ?)").run(
    mapId,
    `${SECRET}-caption`,
  );
  // A store failure on demand: a wall of this type cannot be written.
  db.exec("CREATE TRIGGER refuse_ledges BEFORE INSERT ON walls WHEN NEW.type = 'ledge' BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
  const creatureId = seedCreature(db, sessionId, { name: 'Ana the Bold' });
  db.prepare("UPDATE creatures SET concentrating_on = 'Bless' WHERE id = ?").run(creatureId);

  const code = body.session_code;
  const dm = await recordedJoin(game, code, 'dm', 'Game Master', 'dragon');
  const ana = await recordedJoin(game, code, 'player', 'Ana');
  const bo = await recordedJoin(game, code, 'player', 'Bo');
  const tv = await recordedJoin(game, code, 'spectator', 'TV');
  const [goblin, lurker, doomed, shade] = ids;
  return { game, logger, code, sessionId, mapId, other, library, secretPiece, openPiece, creatureId, dm, ana, bo, tv, goblin, lurker, doomed, shade };
}

const lastId = (db, table) => db.prepare(`SELECT MAX(id) AS id FROM ${table}`).get().id;

/**
 * Every request, in an order that makes each one do something. Each step:
 * [sender, event, payload or a function of the database giving it, the
 * event the DM then receives (so the step has been applied), or null].
 */
function walk(s) {
  const { sessionId, mapId, other, library, secretPiece, openPiece, creatureId, goblin, lurker, doomed, shade } = s;
  const { dm, ana, bo } = s;
  const anaToken = (db) => db.prepare("SELECT id FROM tokens WHERE player_name = 'Ana'").get().id;
  return [
    [dm, 'set_user_color', { name: 'Ana', color: '#112233' }, 'user_color_changed'],
    [dm, 'set_active_srd_edition', { sessionId, edition: '2014' }, 'active_srd_edition_changed'],
    [dm, 'set_combat', { sessionId, active: true, tokenIds: [goblin, lurker] }, 'combat_changed'],
    [dm, 'add_tokens_to_combat', { sessionId, tokenIds: [doomed] }, 'tokens_added_to_combat'],
    [dm, 'add_tokens_to_combat', { sessionId, tokenIds: [shade] }, 'tokens_added_to_combat'],
    [dm, 'next_combat_turn', { sessionId, currentTurn: 1 }, 'combat_turn_changed'],
    [ana, 'roll_dice', { dice: 'd20', count: 2, modifier: 1, label: 'Attack' }, 'dice_rolled'],
    [ana, 'measure_update', { meas: { type: 'ruler', start: { x: 0, y: 0 }, end: { x: 5, y: 5 } }, color: '#60a5fa' }, 'measure_update'],
    [bo, 'plugin_event', { pluginId: 'lantern', type: 'ping', payload: { n: 1 } }, 'plugin_event'],
    [dm, 'dm_whisper', { targetName: 'Ana', message: 'PRIVATE-ANA whisper' }, 'whisper_sent'],
    [dm, 'send_handout', { target: 'Ana', title: 'PRIVATE-ANA handout', body: '', imageUrl: '' }, null],
    [dm, 'send_handout', { target: 'all', title: 'Notice', body: 'A bell tolls', imageUrl: '' }, null],
    [dm, 'send_treasure', { creatureId, items: [{ name: 'Ruby' }] }, null],
    [dm, 'send_currency', { creatureId, gp: 2, sp: 0, cp: 0 }, null],
    [dm, 'play_sound', { filename: 'sfx/door.mp3', volume: 0.5 }, 'play_sound'],
    [dm, 'stop_sounds', undefined, 'stop_sounds'],
    [dm, 'play_ambient', { filename: 'rain.ogg', volume: 0.4 }, 'session_ambients_changed'],
    [dm, 'stop_ambient', undefined, 'session_ambients_changed'],
    [dm, 'play_ambient', { filename: 'wind.ogg', volume: 0.4 }, 'session_ambients_changed'],
    [dm, 'stop_ambient_on_map', { mapId }, 'session_ambients_changed'],
    [dm, 'set_tv_camera', { mode: 'area', area: { mapId, x: 0, y: 0, width: 400, height: 300 } }, 'tv_camera_changed'],

    [dm, 'change_grid_size', { sessionId, gridSize: 60 }, 'grid_size_changed'],
    [dm, 'change_grid_style', { sessionId, gridColor: 'rgba(10,20,30,0.50)', gridThickness: 2 }, 'grid_style_changed'],
    [dm, 'change_token_name_font_size', { sessionId, tokenNameFontSize: 40 }, 'token_name_font_size_changed'],
    [dm, 'change_spawn_map', { sessionId, mapId }, 'spawn_map_changed'],
    [dm, 'toggle_fow', { sessionId }, 'fow_changed'],
    [dm, 'set_fow_blur', { sessionId, blur: 10 }, 'fow_blur_changed'],
    [dm, 'set_fow_color', { sessionId, color: '#123456' }, 'fow_color_changed'],
    [dm, 'set_ambient_light', { sessionId, ambientLight: 'dim' }, 'ambient_light_changed'],
    [dm, 'set_player_active_map_id', { mapId }, null],

    // Tokens: the hidden ones changed every way there is.
    [dm, 'add_token', { sessionId, mapId: null, creatureId, gridCol: 1, gridRow: 1 }, 'token_added'],
    [dm, 'move_token', { tokenId: lurker, gridCol: 4, gridRow: 4 }, 'token_moved'],
    [dm, 'update_token_hp', { tokenId: lurker, currentHp: 3 }, 'token_hp_changed'],
    [dm, 'update_token_temp_hp', { tokenId: lurker, tempHp: 2 }, 'token_temp_hp_changed'],
    [dm, 'update_token_conditions', { tokenId: lurker, conditions: ['prone'] }, 'token_conditions_changed'],
    [dm, 'update_token_initiative', { tokenId: lurker, initiative: 5 }, 'token_initiative_changed'],
    [dm, 'update_token_nickname', { tokenId: lurker, nickname: `${SECRET}-nick` }, 'token_nickname_changed'],
    [dm, 'update_token_size', { tokenId: lurker, size: 'large' }, 'token_size_changed'],
    [dm, 'toggle_token_flying', { tokenId: lurker }, 'token_flying_changed'],
    [dm, 'remove_token', { tokenId: doomed }, 'token_removed'],
    [dm, 'toggle_token_visibility', { tokenId: shade }, 'token_visibility_changed'],
    [dm, 'move_token', { tokenId: shade, gridCol: 6, gridRow: 6 }, 'token_moved'],
    [dm, 'update_token_hp', { tokenId: goblin, currentHp: 4 }, 'token_hp_changed'],
    [ana, 'create_player_token', { sessionId, playerName: 'Ana', maxHp: 20, size: 'medium', creatureId }, 'token_added'],
    [ana, 'set_token_light', (db) => ({ tokenId: anaToken(db), brightFt: 20, dimFt: 40, flicker: true, color: '#fbbf24' }), 'token_light_changed'],
    [ana, 'update_player_token_from_creature', (db) => ({ tokenId: anaToken(db), creatureId }), 'token_refreshed'],
    [dm, 'update_token_hp', (db) => ({ tokenId: anaToken(db), currentHp: 5 }), 'token_hp_changed'],
    [dm, 'dm_respawn_player_token', { playerName: 'Bo' }, 'token_added'],
    [dm, 'dm_send_token_to_map', { tokenId: lurker, mapId: other, spawnPointId: null }, 'token_map_changed'],
    [dm, 'dm_send_token_to_map', { tokenId: goblin, mapId: other, spawnPointId: null }, 'token_map_changed'],

    // Walls, doors, lights, zones, templates.
    [dm, 'add_wall', { mapId, type: 'line', points: [0, 0, 10, 0] }, 'wall_added'],
    [dm, 'delete_wall', (db) => ({ wallId: lastId(db, 'walls') }), 'wall_deleted'],
    [dm, 'add_wall', { mapId, type: 'line', points: [0, 0, 10, 0] }, 'wall_added'],
    [dm, 'clear_walls', { mapId }, 'walls_cleared'],
    [dm, 'add_wall', { mapId, type: 'ledge', points: [0, 0, 10, 0] }, 'request_failed'],
    [dm, 'add_door', { mapId, style: 'standard', points: [0, 0, 20, 0] }, 'door_added'],
    [bo, 'toggle_door', (db) => ({ doorId: lastId(db, 'doors') }), 'door_toggled'],
    [dm, 'flip_door_dir', (db) => ({ doorId: lastId(db, 'doors') }), 'door_dir_flipped'],
    [dm, 'delete_door', (db) => ({ doorId: lastId(db, 'doors') }), 'door_deleted'],
    [dm, 'add_door', { mapId, style: 'heavy', points: [0, 0, 20, 0] }, 'door_added'],
    [dm, 'clear_doors', { mapId }, 'doors_cleared'],
    [dm, 'add_light', { mapId, color: '#ff0000', spreadAngle: 360, x: 5, y: 5, brightRadius: 20, dimRadius: 40, direction: 0 }, 'light_added'],
    [dm, 'update_light', (db) => ({ lightId: lastId(db, 'lights'), brightRadius: 30, dimRadius: 60, color: '#ff0000', label: `${SECRET}-caption2`, direction: 0, spreadAngle: 360, flicker: true }), 'light_updated'],
    [dm, 'delete_light', (db) => ({ lightId: lastId(db, 'lights') }), 'light_deleted'],
    [dm, 'clear_lights', { mapId }, 'lights_cleared'],
    [dm, 'add_magical_darkness', { sessionId, mapId: null, zoneType: 'water', x: 50, y: 50, radius: 20 }, 'magical_darkness_added'],
    [dm, 'update_zone_feather', (db) => ({ darknessId: lastId(db, 'zones'), featherAmount: 12 }), 'zone_feather_updated'],
    [dm, 'delete_magical_darkness', (db) => ({ darknessId: lastId(db, 'zones') }), 'magical_darkness_deleted'],
    [dm, 'clear_magical_darkness', { sessionId, mapId: null }, 'magical_darkness_cleared'],
    [dm, 'place_template', { type: 'circle', points: [50, 50, 20] }, 'template_placed'],
    [dm, 'update_template', (db) => ({ id: lastId(db, 'spell_templates'), label: 'Fireball' }), 'template_updated'],
    [dm, 'delete_template', (db) => ({ id: lastId(db, 'spell_templates') }), 'template_deleted'],

    // Terrain: a secret piece placed, changed, revealed, hidden again, changed, removed.
    [dm, 'place_terrain', { libraryId: library, gridCol: 5, gridRow: 5, width: 2, height: 2 }, 'terrain_added'],
    [dm, 'move_terrain', { id: secretPiece, gridCol: 2, gridRow: 3 }, 'terrain_updated'],
    [dm, 'resize_terrain', { id: secretPiece, rotation: 90 }, 'terrain_updated'],
    [dm, 'reveal_terrain', { id: secretPiece, isRevealed: true }, 'terrain_updated'],
    [dm, 'move_terrain', { id: secretPiece, gridCol: 3, gridRow: 3 }, 'terrain_updated'],
    [dm, 'reveal_terrain', { id: secretPiece, isRevealed: false }, 'terrain_updated'],
    [dm, 'resize_terrain', { id: secretPiece, width: 3, height: 3 }, 'terrain_updated'],
    [dm, 'move_terrain', { id: openPiece, gridCol: 8, gridRow: 8 }, 'terrain_updated'],
    [dm, 'remove_terrain', { id: secretPiece }, 'terrain_removed'],
    [dm, 'remove_terrain', (db) => ({ id: lastId(db, 'terrain_pieces') }), 'terrain_removed'],

    // DM markers and spawn points.
    [dm, 'add_dm_marker', { markerType: 'trap', label: `${SECRET}-marker2`, note: '', gridCol: 1, gridRow: 1 }, 'dm_marker_added'],
    [dm, 'update_dm_marker', (db) => ({ markerId: lastId(db, 'dm_markers'), note: `${SECRET}-note2`, label: `${SECRET}-marker2` }), 'dm_marker_updated'],
    [dm, 'remove_dm_marker', (db) => ({ markerId: lastId(db, 'dm_markers') }), 'dm_marker_removed'],
    [dm, 'set_spawn_point', { mapId, col: 4, row: 5 }, 'spawn_point_set'],
    [dm, 'set_spawn_point', { mapId, radius: 3 }, 'spawn_point_set'],
    [dm, 'add_spawn_point', { mapId, label: `${SECRET}-gate2`, gridCol: 2, gridRow: 2, shapePoints: [{ col: 1, row: 1 }, { col: 3, row: 1 }, { col: 2, row: 3 }] }, 'spawn_point_added'],
    [dm, 'update_spawn_point', (db) => ({ id: lastId(db, 'spawn_points'), gridCol: 4, gridRow: 4 }), 'spawn_point_updated'],
    [dm, 'update_spawn_point', (db) => ({ id: lastId(db, 'spawn_points'), label: `${SECRET}-gate3` }), 'spawn_point_updated'],
    [dm, 'remove_spawn_point', (db) => ({ id: lastId(db, 'spawn_points') }), 'spawn_point_removed'],

    // Map switches carry the whole map again; overrides route players.
    [dm, 'set_player_map_override', { sessionId, playerName: 'Bo', mapId: other }, 'player_map_override_changed'],
    [dm, 'clear_player_map_overrides', { sessionId }, 'player_map_overrides_cleared'],
    [dm, 'change_map', { sessionId, mapId: other }, 'map_changed'],
    [dm, 'change_map', { sessionId, mapId }, 'map_changed'],
  ];
}

/**
 * Reads one recording as a player or spectator would know the table, and
 * returns every secret it was told: hidden tokens stay unknown until they
 * arrive as added, a secret piece until it arrives revealed, and anything
 * hidden again is unknown from its removal on.
 */
function leaks(recording, viewer, secretTokens, secretPieces) {
  const found = [];
  const tokens = new Set(secretTokens);
  const pieces = new Set(secretPieces);
  const leak = (event, why) => found.push(`${viewer.name}: ${event} ${why}`);
  for (const { event, payload } of recording) {
    const text = JSON.stringify(payload ?? null);
    if (text.includes(SECRET)) leak(event, `carries ${text}`);
    if (viewer.role !== 'player' && text.includes('PRIVATE-ANA')) leak(event, 'carries a player’s private message');
    if (viewer.name !== 'Ana' && text.includes('PRIVATE-ANA')) leak(event, 'carries Ana’s private message');
    if (DM_ONLY_EVENTS.has(event)) leak(event, 'is the DM’s');
    if (viewer.role !== 'player' && PLAYER_ONLY_EVENTS.has(event)) leak(event, 'is a player’s');
    if (viewer.role === 'player' && SCREEN_EVENTS.has(event)) leak(event, 'is the television’s');
    if (viewer.role === 'spectator' && TABLE_EVENTS.has(event)) leak(event, 'is not for the television');
    if (viewer.role === 'player' && event === 'session_joined' && 'tvCamera' in payload.state) leak(event, 'tells where the television looks');
    if (event === 'session_code_changed' && payload?.newCode !== undefined) leak(event, 'tells the new code');
    const state = event === 'session_joined' ? payload.state : event === 'map_changed' ? payload : undefined;
    if (state) {
      if ('spawnPoint' in state || (state.spawnPoints ?? []).length > 0) leak(event, 'has spawn points');
      if ((state.dmMarkers ?? []).length > 0) leak(event, 'has DM markers');
      for (const t of state.tokens ?? []) if (tokens.has(t.id) || t.is_hidden) leak(event, `has hidden token ${t.id}`);
      for (const p of state.terrain ?? []) if (pieces.has(p.id) || (p.hide_until_revealed && !p.is_revealed)) leak(event, `has secret piece ${p.id}`);
      for (const l of state.lights ?? []) if (l.label) leak(event, 'has a light caption');
    }
    const tokenIds = [payload?.tokenId, payload?.token?.id, ...(payload?.tokenIds ?? [])].filter((id) => id !== undefined);
    if (event === 'token_added' && !payload.token.is_hidden) tokens.delete(payload.token.id);
    else for (const id of tokenIds) if (tokens.has(id)) leak(event, `names hidden token ${id}`);
    if (event === 'token_visibility_changed' && payload.isHidden) tokens.add(payload.tokenId);
    if (event === 'token_added' && payload.token.is_hidden) leak(event, 'adds a hidden token');
    if (event.startsWith('terrain_')) {
      const piece = payload.terrain ?? { id: payload.id };
      if (event === 'terrain_added' && (!piece.hide_until_revealed || piece.is_revealed)) pieces.delete(piece.id);
      else if (pieces.has(piece.id)) leak(event, `names secret piece ${piece.id}`);
      if (piece.hide_until_revealed && !piece.is_revealed) leak(event, 'carries an unrevealed piece');
      if (event === 'terrain_removed') pieces.add(piece.id);
    }
    if ((event === 'light_added' || event === 'light_updated') && payload.light.label) leak(event, 'has a light caption');
  }
  return found;
}

describe('what players and spectators receive', () => {
  it('walks every request and no secret reaches a player or spectator; the DM gets them all', async (t) => {
    const s = await secretTable(t);
    const { game, logger, dm, ana, bo, tv } = s;
    const steps = walk(s);

    // Every request the server accepts after a join is walked.
    const walked = new Set(steps.map(([, event]) => event));
    walked.add('rotate_session_code');
    const accepted = Object.keys(clientEventSchemas).filter((e) => e !== 'join_session');
    assert.deepEqual(accepted.filter((e) => !walked.has(e)), [], 'requests not walked');

    for (const [sender, event, payload, reply] of steps) {
      const arrived = reply ? nextEvent(dm.socket, reply) : undefined;
      const value = typeof payload === 'function' ? payload(game.db) : payload;
      if (value === undefined) sender.socket.emit(event);
      else sender.socket.emit(event, value);
      await arrived;
    }
    // A join that fails, and the code rotated last: it sends everyone else away.
    const stranger = game.connect();
    const strangerSeen = recorder(stranger);
    const refused = nextEvent(stranger, 'error');
    stranger.emit('join_session', { sessionCode: 'NOPE00', role: 'player', name: 'Cy' });
    await refused;
    const gone = [ana, bo, tv].map(({ socket }) => new Promise((resolve) => socket.on('disconnect', resolve)));
    const rotated = nextEvent(dm.socket, 'session_code_changed');
    dm.socket.emit('rotate_session_code', { sessionId: s.sessionId });
    await rotated;
    await Promise.all(gone);

    assert.deepEqual(
      logger.entries.filter((e) => e.level !== 'info' && e.error !== 'injected failure'),
      [],
      'every step was accepted and delivered',
    );
    for (const viewer of [ana, bo, tv]) {
      assert.deepEqual(leaks(viewer.seen, viewer, [s.lurker, s.doomed], [s.secretPiece]), [], `${viewer.name} was told a secret`);
    }

    // The same walk gave the DM every secret, so the checks above looked at something.
    const dmText = JSON.stringify(dm.seen);
    for (const secret of ['lurker', 'marker', 'note', 'gate', 'caption', 'nick', 'marker2', 'gate3', 'caption2']) {
      assert.ok(dmText.includes(`${SECRET}-${secret}`), `the DM saw ${secret}`);
    }
    assert.ok(dm.joined.state.spawnPoint && dm.joined.state.dmMarkers.length === 1 && dm.joined.state.spawnPoints.length === 1);
    assert.ok(dm.joined.state.terrain.some((p) => p.id === s.secretPiece));
    assert.equal(typeof dm.seen.find((e) => e.event === 'session_code_changed').payload.newCode, 'string');

    // Players did see the revealed piece arrive and leave again, and the shade leave.
    const anaEvents = ana.seen.map(({ event, payload }) => [event, payload?.terrain?.id ?? payload?.id ?? payload?.tokenId]);
    const revealedAt = anaEvents.findIndex(([e, id]) => e === 'terrain_added' && id === s.secretPiece);
    assert.ok(revealedAt >= 0, 'the revealed piece arrives as added');
    assert.ok(anaEvents.findIndex(([e, id]) => e === 'terrain_removed' && id === s.secretPiece) > revealedAt, 'hidden again, it leaves');
    assert.ok(anaEvents.some(([e, id]) => e === 'token_visibility_changed' && id === s.shade), 'the shade is dropped when hidden');
    assert.deepEqual(
      ana.seen.find((e) => e.event === 'combat_changed').payload.tokenIds,
      [s.goblin],
      'a hidden combatant is not named',
    );

    // Every event a view's reducer applies is one the server sends.
    const sent = new Set([dm, ana, bo, tv].flatMap((v) => v.seen.map((e) => e.event)).concat(strangerSeen.map((e) => e.event)));
    assert.deepEqual(Object.keys(VIEW_REDUCERS).filter((e) => !sent.has(e)), [], 'reducers of events never sent');
    assert.deepEqual(Object.values(ServerEvent).filter((e) => !sent.has(e)), [], 'server events the walk did not cause');
  });

  it('a secret piece appears when revealed and leaves when hidden again, on every viewer’s own map only', async (t) => {
    const s = await secretTable(t);
    const { dm, ana, tv, secretPiece } = s;
    const cases = [
      // [isRevealed, event a player then receives]
      [true, 'terrain_added'],
      [false, 'terrain_removed'],
      [true, 'terrain_added'],
    ];
    for (const [isRevealed, expected] of cases) {
      const forAna = nextEvent(ana.socket, expected);
      const forTv = nextEvent(tv.socket, expected);
      const forDm = nextEvent(dm.socket, 'terrain_updated');
      dm.socket.emit('reveal_terrain', { id: secretPiece, isRevealed });
      const [a, v, d] = await Promise.all([forAna, forTv, forDm]);
      assert.equal(d.terrain.is_revealed, isRevealed);
      for (const got of [a, v]) assert.equal(got.terrain?.id ?? got.id, secretPiece, expected);
    }
    // Revealed, the piece is an ordinary one: a later move is an update for everyone.
    const moved = nextEvent(ana.socket, 'terrain_updated');
    dm.socket.emit('move_terrain', { id: secretPiece, gridCol: 9, gridRow: 9 });
    assert.equal((await moved).terrain.grid_col, 9);
    // A player who joins now gets it in the snapshot.
    const late = await recordedJoin(s.game, s.code, 'player', 'Cy');
    assert.ok(late.joined.state.terrain.some((p) => p.id === secretPiece));
  });

  it('the map state request answers with the same policy', async (t) => {
    const s = await secretTable(t);
    const { game, sessionId, mapId } = s;
    const url = `${game.base}/api/maps/${mapId}/state?session_id=${sessionId}`;
    const asOther = await (await fetch(url)).json();
    assert.deepEqual(asOther.tokens.map((tk) => tk.name), ['Goblin', 'Shade']);
    assert.deepEqual(asOther.dmMarkers, []);
    assert.equal('spawnPoint' in asOther, false);
    assert.deepEqual(asOther.lights.map((l) => l.label), ['']);
    assert.ok(!JSON.stringify(asOther).includes(SECRET));

    const { res } = await createSession(game.base, 'Other table');
    const otherDm = res.headers.get('set-cookie').split(';')[0];
    const asOtherDm = await (await fetch(url, { headers: { cookie: otherDm } })).json();
    assert.deepEqual(asOtherDm, asOther, "another session's DM is not this one's");

    const login = await fetch(`${game.base}/api/sessions/${s.code}/verify-dm`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ dmPassword: 'dragon' }),
    });
    const cookie = login.headers.get('set-cookie')?.split(';')[0];
    assert.ok(cookie, 'the DM logs in');
    const asDm = await (await fetch(url, { headers: { cookie } })).json();
    assert.deepEqual(asDm.tokens.map((tk) => tk.name), ['Goblin', `${SECRET}-lurker`, `${SECRET}-doomed`, 'Shade']);
    assert.equal(asDm.dmMarkers.length, 1);
    assert.deepEqual(asDm.spawnPoint, { col: 7, row: 9, radius: 2 });
  });
});
