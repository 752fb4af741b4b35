import { describe, expect, it } from 'vitest';
import { ClientEvent } from './events';
import { mapAccepted, mapRejected } from './map-schemas.cases';
import { clientEventSchemas, parseClientEvent, type ClientEventName } from './schemas';

const long = (n: number, ch = 'a') => ch.repeat(n);
/** An object nested `depth` levels deep. */
const nest = (depth: number): unknown => (depth === 0 ? 1 : { a: nest(depth - 1) });
const ids = (n: number) => Array.from({ length: n }, (_, i) => i + 1);
const rope = { name: 'Rope', qty: 1 };

// event, what the case shows, payload, normalised value
const accepted: Array<[ClientEventName, string, unknown, unknown]> = [
  ...mapAccepted,
  ['roll_dice', 'one face, for a fixed result', { dice: 'd1', count: 1 }, { dice: 'd1', count: 1, modifier: 0 }],
  ['join_session', 'dm with code trimmed and upper-cased, extra keys stripped',
    { sessionCode: ' ab12 ', role: 'dm', name: ' Game Master ', dmPassword: 'pw', admin: true },
    { sessionCode: 'AB12', role: 'dm', name: 'Game Master', dmPassword: 'pw' }],
  ['join_session', 'player whose stray password is dropped',
    { sessionCode: 'X1', role: 'player', name: 'Ann', dmPassword: 'guess' },
    { sessionCode: 'X1', role: 'player', name: 'Ann' }],
  ['join_session', 'spectator at the longest code and name',
    { sessionCode: long(16, 'Z'), role: 'spectator', name: long(64) },
    { sessionCode: long(16, 'Z'), role: 'spectator', name: long(64) }],
  ['join_session', 'dm without password, proved by the login cookie',
    { sessionCode: 'A1', role: 'dm', name: 'GM' },
    { sessionCode: 'A1', role: 'dm', name: 'GM' }],
  ['join_session', 'dm password of 256 characters',
    { sessionCode: 'A', role: 'dm', name: 'GM', dmPassword: long(256) },
    { sessionCode: 'A', role: 'dm', name: 'GM', dmPassword: long(256) }],
  ['rotate_session_code', 'id as text', { sessionId: '12' }, { sessionId: 12 }],
  ['set_user_color', 'colour lower-cased, name trimmed', { name: ' Ann ', color: '#A1B2C3' }, { name: 'Ann', color: '#a1b2c3' }],
  ['set_combat', 'start with ids as text, duplicates dropped',
    { sessionId: '1', active: true, tokenIds: [3, '4', 3] }, { sessionId: 1, active: true, tokenIds: [3, 4] }],
  ['set_combat', 'start with 500 tokens', { sessionId: 1, active: true, tokenIds: ids(500) },
    { sessionId: 1, active: true, tokenIds: ids(500) }],
  ['set_combat', 'end drops token ids', { sessionId: 1, active: false, tokenIds: [1] }, { sessionId: 1, active: false }],
  ['add_tokens_to_combat', 'one id as text', { sessionId: 2, tokenIds: ['5'] }, { sessionId: 2, tokenIds: [5] }],
  ['next_combat_turn', 'turn 0 as text', { sessionId: 1, currentTurn: '0' }, { sessionId: 1, currentTurn: 0 }],
  ['roll_dice', 'upper-case die, numbers as text, label trimmed',
    { dice: 'D20', count: '2', modifier: '-3', label: ' Attack ' },
    { dice: 'd20', count: 2, modifier: -3, label: 'Attack' }],
  ['roll_dice', 'modifier 0 and no label when absent', { dice: 'd6', count: 1 }, { dice: 'd6', count: 1, modifier: 0 }],
  ['roll_dice', 'upper bounds, empty label dropped', { dice: 'd1000', count: 100, modifier: 1000, label: '' },
    { dice: 'd1000', count: 100, modifier: 1000 }],
  ['roll_dice', 'lower bounds, leading zero in faces', { dice: 'd02', count: 1, modifier: -1000 },
    { dice: 'd2', count: 1, modifier: -1000 }],
  ['measure_update', 'a ruler', { meas: { type: 'ruler', start: { x: 1, y: 2 }, end: { x: 3, y: 4 } }, color: '#FFD700' },
    { meas: { type: 'ruler', start: { x: 1, y: 2 }, end: { x: 3, y: 4 } }, color: '#ffd700' }],
  ['measure_update', 'the end of a measurement', { meas: null, color: '#60a5fa' }, { meas: null, color: '#60a5fa' }],
  ['dm_whisper', 'message trimmed', { targetName: 'Ann', message: ' hi\nthere ' }, { targetName: 'Ann', message: 'hi\nthere' }],
  ['send_handout', 'title only, other texts default to empty', { target: 'all', title: 'Letter' },
    { target: 'all', title: 'Letter', body: '', imageUrl: '' }],
  ['send_handout', 'image only, to one player', { target: 'Ann', imageUrl: 'https://example.org/map.png' },
    { target: 'Ann', title: '', body: '', imageUrl: 'https://example.org/map.png' }],
  ['send_handout', 'site path image and a body', { target: 'all', body: 'Read me', imageUrl: '/uploads/a.png' },
    { target: 'all', title: '', body: 'Read me', imageUrl: '/uploads/a.png' }],
  ['send_treasure', 'item fields kept, list id dropped, id as text',
    { creatureId: '7', items: [{ name: ' Sword ', id: 123, qty: 1, damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }] }] },
    { creatureId: 7, items: [{ name: 'Sword', qty: 1, damage_entries: [{ damage: '1d8', damage_type: 'Slashing' }] }] }],
  ['send_treasure', 'unnamed item', { creatureId: 1, items: [{ name: '  ', qty: 2 }] },
    { creatureId: 1, items: [{ name: 'Unnamed item', qty: 2 }] }],
  ['send_treasure', '100 items', { creatureId: 1, items: Array(100).fill(rope) }, { creatureId: 1, items: Array(100).fill(rope) }],
  ['send_currency', 'missing coins are 0, text converted', { creatureId: 1, gp: '5' }, { creatureId: 1, gp: 5, sp: 0, cp: 0 }],
  ['send_currency', 'negative and boundary amounts', { creatureId: 1, gp: -1_000_000, sp: 0, cp: 1_000_000 },
    { creatureId: 1, gp: -1_000_000, sp: 0, cp: 1_000_000 }],
  ['play_sound', 'category path, volume as text', { filename: 'combat/sword hit.mp3', volume: '0.4' },
    { filename: 'combat/sword hit.mp3', volume: 0.4 }],
  ['play_sound', 'volume clamped from above', { filename: 'a.mp3', volume: 3 }, { filename: 'a.mp3', volume: 1 }],
  ['play_sound', 'volume clamped from below', { filename: 'a.mp3', volume: '-2' }, { filename: 'a.mp3', volume: 0 }],
  ['play_sound', 'volume 1 when absent', { filename: 'a..b.mp3' }, { filename: 'a..b.mp3', volume: 1 }],
  ['stop_sounds', 'no payload', undefined, undefined],
  ['stop_sounds', 'an object is ignored', { anything: 1 }, undefined],
  ['play_ambient', 'volume 0.5 when absent', { filename: 'rain.ogg' }, { filename: 'rain.ogg', volume: 0.5 }],
  ['stop_ambient', 'no payload', undefined, undefined],
  ['stop_ambient_on_map', 'map id as text', { mapId: '3' }, { mapId: 3 }],
  ['plugin_event', 'nested JSON payload', { pluginId: 'dice-log', type: 'roll', payload: { a: [1, 'x', null, true] } },
    { pluginId: 'dice-log', type: 'roll', payload: { a: [1, 'x', null, true] } }],
  ['plugin_event', 'empty type and absent payload', { pluginId: 'p' }, { pluginId: 'p', type: '', payload: null }],
  ['plugin_event', 'payload nested 20 deep', { pluginId: 'p', type: 't', payload: nest(20) },
    { pluginId: 'p', type: 't', payload: nest(20) }],
  ['plugin_event', 'payload just under 64 KB', { pluginId: 'p', type: 't', payload: long(65_534) },
    { pluginId: 'p', type: 't', payload: long(65_534) }],
  ['set_active_srd_edition', 'edition text', { sessionId: 1, edition: '2014' }, { sessionId: 1, edition: '2014' }],
  ['set_active_srd_edition', 'edition as a number', { sessionId: 1, edition: 2024 }, { sessionId: 1, edition: '2024' }],
  ['set_tv_camera', 'a mode without a rectangle', { mode: 'party' }, { mode: 'party', area: null }],
  ['set_tv_camera', 'a stray rectangle dropped outside area mode', { mode: 'turn', area: { mapId: 1, x: 0, y: 0, width: 5, height: 5 } }, { mode: 'turn', area: null }],
  ['set_tv_camera', 'a rectangle with numbers as text', { mode: 'area', area: { mapId: '3', x: '-10', y: 0, width: '200', height: 100 } },
    { mode: 'area', area: { mapId: 3, x: -10, y: 0, width: 200, height: 100 } }],
];

const pollutedItem = JSON.parse('{"name":"Rope","__proto__":{"isAdmin":true}}') as unknown;
const measWithProto = JSON.parse('{"type":"ruler","start":{"__proto__":{"x":1}}}') as unknown;
const cyclic: Record<string, unknown> = {};
cyclic.self = cyclic;

// event, what the case shows, payload
const rejected: Array<[ClientEventName, string, unknown]> = [
  ...mapRejected,
  ['join_session', 'dm password of 257 characters', { sessionCode: 'A1', role: 'dm', name: 'GM', dmPassword: long(257) }],
  ['join_session', 'blank name', { sessionCode: 'A1', role: 'player', name: '   ' }],
  ['join_session', 'name of 65 characters', { sessionCode: 'A1', role: 'player', name: long(65) }],
  ['join_session', 'name of a million characters', { sessionCode: 'A1', role: 'player', name: long(1_000_000) }],
  ['join_session', 'code with a dash', { sessionCode: 'AB-12', role: 'player', name: 'Ann' }],
  ['join_session', 'code of 17 characters', { sessionCode: long(17, 'A'), role: 'player', name: 'Ann' }],
  ['join_session', 'empty code', { sessionCode: ' ', role: 'player', name: 'Ann' }],
  ['join_session', 'unknown role', { sessionCode: 'A1', role: 'admin', name: 'Ann' }],
  ['join_session', 'no role', { sessionCode: 'A1', name: 'Ann' }],
  ['join_session', 'name as a number', { sessionCode: 'A1', role: 'player', name: 5 }],
  ['rotate_session_code', 'no session id', {}],
  ['set_user_color', 'short colour', { name: 'Ann', color: '#abc' }],
  ['set_user_color', 'colour name', { name: 'Ann', color: 'red' }],
  ['set_user_color', 'not hexadecimal', { name: 'Ann', color: '#12345g' }],
  ['set_combat', 'start without tokens', { sessionId: 1, active: true }],
  ['set_combat', 'start with 501 tokens', { sessionId: 1, active: true, tokenIds: ids(501) }],
  ['set_combat', 'token id that is junk', { sessionId: 1, active: true, tokenIds: ['x'] }],
  ['set_combat', 'active as text', { sessionId: 1, active: 'true', tokenIds: [1] }],
  ['set_combat', 'no active flag', { sessionId: 1 }],
  ['add_tokens_to_combat', 'no tokens', { sessionId: 1, tokenIds: [] }],
  ['add_tokens_to_combat', 'token id 0', { sessionId: 1, tokenIds: [0] }],
  ['add_tokens_to_combat', 'ids not a list', { sessionId: 1, tokenIds: 5 }],
  ['next_combat_turn', 'negative turn', { sessionId: 1, currentTurn: -1 }],
  ['next_combat_turn', 'fractional turn', { sessionId: 1, currentTurn: 1.5 }],
  ['roll_dice', 'no faces', { dice: 'd0', count: 1 }],
  ['roll_dice', '1001 faces', { dice: 'd1001', count: 1 }],
  ['roll_dice', 'no d', { dice: '20', count: 1 }],
  ['roll_dice', 'a count inside the die', { dice: '2d6', count: 1 }],
  ['roll_dice', 'junk after the faces', { dice: 'd20abc', count: 1 }],
  ['roll_dice', 'count 0', { dice: 'd20', count: 0 }],
  ['roll_dice', 'count 101', { dice: 'd20', count: 101 }],
  ['roll_dice', 'fractional count as text', { dice: 'd20', count: '1.5' }],
  ['roll_dice', 'modifier 1001', { dice: 'd20', count: 1, modifier: 1001 }],
  ['roll_dice', 'label of 201 characters', { dice: 'd20', count: 1, label: long(201) }],
  ['roll_dice', 'no count', { dice: 'd20' }],
  ['measure_update', 'no measurement member', { color: '#ffd700' }],
  ['measure_update', 'measurement as text', { meas: 'ruler', color: '#ffd700' }],
  ['measure_update', 'measurement as a list', { meas: [1, 2], color: '#ffd700' }],
  ['measure_update', 'measurement with a __proto__ key', { meas: measWithProto, color: '#ffd700' }],
  ['measure_update', 'measurement over 4 KB', { meas: { type: long(5000) }, color: '#ffd700' }],
  ['measure_update', 'measurement nested 5 deep', { meas: nest(5), color: '#ffd700' }],
  ['measure_update', 'colour name', { meas: null, color: 'gold' }],
  ['dm_whisper', 'blank message', { targetName: 'Ann', message: '  ' }],
  ['dm_whisper', 'message of 4001 characters', { targetName: 'Ann', message: long(4001) }],
  ['dm_whisper', 'no target', { message: 'hi' }],
  ['send_handout', 'nothing to show', { target: 'all', title: ' ', body: ' ' }],
  ['send_handout', 'script address', { target: 'all', imageUrl: 'javascript:alert(1)' }],
  ['send_handout', 'protocol-relative address', { target: 'all', imageUrl: '//evil.example/x.png' }],
  ['send_handout', 'body of 4001 characters', { target: 'all', body: long(4001) }],
  ['send_handout', 'empty target', { target: '', title: 'x' }],
  ['send_treasure', 'no items', { creatureId: 1, items: [] }],
  ['send_treasure', '101 items', { creatureId: 1, items: Array(101).fill(rope) }],
  ['send_treasure', 'item without name', { creatureId: 1, items: [{ qty: 1 }] }],
  ['send_treasure', 'name that is not text', { creatureId: 1, items: [{ name: 5 }] }],
  ['send_treasure', 'item that is text', { creatureId: 1, items: ['Rope'] }],
  ['send_treasure', 'item with a __proto__ key', { creatureId: 1, items: [pollutedItem] }],
  ['send_treasure', 'item with a constructor key', { creatureId: 1, items: [{ name: 'x', constructor: { prototype: {} } }] }],
  ['send_treasure', 'item over 16 KB', { creatureId: 1, items: [{ name: 'x', desc: long(17_000) }] }],
  ['send_treasure', 'item holding a function', { creatureId: 1, items: [{ name: 'x', use: () => 1 }] }],
  ['send_treasure', 'creature id 0', { creatureId: 0, items: [rope] }],
  ['send_currency', 'all zero', { creatureId: 1, gp: 0, sp: '0', cp: 0 }],
  ['send_currency', 'no coins at all', { creatureId: 1 }],
  ['send_currency', 'fractional gold', { creatureId: 1, gp: 1.5 }],
  ['send_currency', 'over a million', { creatureId: 1, gp: 1_000_001 }],
  ['send_currency', 'junk amount', { creatureId: 1, gp: 'abc' }],
  ['play_sound', 'climbing out', { filename: '../secret.mp3' }],
  ['play_sound', 'climbing out midway', { filename: 'a/../../b.mp3' }],
  ['play_sound', 'absolute path', { filename: '/etc/passwd' }],
  ['play_sound', 'backslash', { filename: 'a\\b.mp3' }],
  ['play_sound', 'NUL byte', { filename: 'a\u0000.mp3' }],
  ['play_sound', 'empty segment', { filename: 'a//b.mp3' }],
  ['play_sound', 'empty name', { filename: '' }],
  ['play_sound', 'name of 201 characters', { filename: long(201) }],
  ['play_sound', 'volume that is not a number', { filename: 'a.mp3', volume: 'loud' }],
  ['play_sound', 'volume null', { filename: 'a.mp3', volume: null }],
  ['play_sound', 'no file', { volume: 1 }],
  ['stop_sounds', 'null', null],
  ['play_ambient', 'climbing out', { filename: '..' }],
  ['stop_ambient', 'a list', []],
  ['stop_ambient_on_map', 'map id null', { mapId: null }],
  ['plugin_event', 'empty plugin id', { pluginId: '', type: 't' }],
  ['plugin_event', 'payload nested 21 deep', { pluginId: 'p', type: 't', payload: nest(21) }],
  ['plugin_event', 'payload over 64 KB', { pluginId: 'p', type: 't', payload: long(65_536) }],
  ['plugin_event', 'payload with a function', { pluginId: 'p', type: 't', payload: { f: () => 1 } }],
  ['plugin_event', 'payload with an undefined element', { pluginId: 'p', type: 't', payload: [undefined] }],
  ['plugin_event', 'payload NaN', { pluginId: 'p', type: 't', payload: NaN }],
  ['plugin_event', 'payload that is a date', { pluginId: 'p', type: 't', payload: new Date(0) }],
  ['plugin_event', 'payload that refers to itself', { pluginId: 'p', type: 't', payload: cyclic }],
  ['plugin_event', 'payload with a nested __proto__ key', { pluginId: 'p', type: 't', payload: { list: [pollutedItem] } }],
  ['set_active_srd_edition', 'unknown edition', { sessionId: 1, edition: '2019' }],
  ['set_active_srd_edition', 'edition in another case', { sessionId: 1, edition: 'Both' }],
  ['set_tv_camera', 'an unknown mode', { mode: 'zoom' }],
  ['set_tv_camera', 'area without its rectangle', { mode: 'area' }],
  ['set_tv_camera', 'an empty rectangle', { mode: 'area', area: { mapId: 1, x: 0, y: 0, width: 0, height: 10 } }],
  ['set_tv_camera', 'a rectangle on no map', { mode: 'area', area: { mapId: 0, x: 0, y: 0, width: 10, height: 10 } }],
  ['set_tv_camera', 'no payload', undefined],
];

describe('client event schemas', () => {
  it('cover exactly the request events', () => {
    expect(Object.keys(clientEventSchemas).sort()).toEqual(Object.values(ClientEvent).sort());
    const covered = (cases: Array<[ClientEventName, ...unknown[]]>) => new Set(cases.map(([event]) => event));
    for (const event of Object.values(ClientEvent)) {
      expect(covered(accepted), `accepted case for ${event}`).toContain(event);
      expect(covered(rejected), `rejected case for ${event}`).toContain(event);
    }
  });

  it.each(accepted)('%s accepts %s', (event, _what, payload, expected) => {
    const before = structuredClone(payload);
    const result = parseClientEvent(event, payload);
    expect(result).toEqual({ ok: true, value: expected });
    // The input is left alone, and normalising is a fixed point.
    expect(payload).toEqual(before);
    if (result.ok) expect(parseClientEvent(event, result.value)).toEqual(result);
  });

  it.each(rejected)('%s rejects %s', (event, _what, payload) => {
    const result = parseClientEvent(event, payload);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error).toMatch(/\S/);
  });

  const junk: Array<[string, unknown]> = [['null', null], ['a list', []], ['text', 'join'], ['a number', 42], ['true', true]];
  it.each(Object.values(ClientEvent).flatMap((event) => junk.map(([what, value]) => [event, what, value] as const)))(
    '%s rejects %s as its payload',
    (event, _what, payload) => {
      expect(parseClientEvent(event, payload).ok).toBe(false);
    },
  );

  const requestWithId = (sessionId: unknown) => parseClientEvent('rotate_session_code', { sessionId });
  it.each([
    [12, 12], ['12', 12], [' 12 ', 12], ['12.0', 12], ['1e3', 1000], ['+7', 7], [Number.MAX_SAFE_INTEGER, Number.MAX_SAFE_INTEGER],
  ])('an id given as %o becomes %o', (raw, expected) => {
    expect(requestWithId(raw)).toEqual({ ok: true, value: { sessionId: expected } });
  });

  it.each([
    '12abc', '', '  ', 'NaN', NaN, Infinity, 'Infinity', '-Infinity', '0x10', '1e400', '1 2', 0, -3, 1.5, 2 ** 53, null, true, [12], {},
  ])('an id given as %o is refused', (raw) => {
    expect(requestWithId(raw).ok).toBe(false);
  });

  it.each(['__proto__', 'toString', 'constructor', 'hasOwnProperty', 'token_moved', 'session_joined', ''])(
    'an unknown event %j is refused',
    (name) => {
      const result = parseClientEvent(name, {});
      expect(result.ok).toBe(false);
    },
  );

  it('never throws, even when reading the payload throws', () => {
    const hostile = Object.defineProperty({}, 'sessionId', {
      enumerable: true,
      get() {
        throw new Error('boom');
      },
    });
    expect(() => parseClientEvent('rotate_session_code', hostile)).not.toThrow();
    expect(parseClientEvent('rotate_session_code', hostile).ok).toBe(false);
  });

  it('does not let a __proto__ key reach the prototype of what it returns', () => {
    const payload = JSON.parse('{"sessionCode":"X1","role":"player","name":"Ann","__proto__":{"isAdmin":true}}') as unknown;
    const result = parseClientEvent('join_session', payload);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(Object.getPrototypeOf(result.value)).toBe(Object.prototype);
    expect(Object.keys(result.value).sort()).toEqual(['name', 'role', 'sessionCode']);
    expect((result.value as Record<string, unknown>).isAdmin).toBeUndefined();
    expect(({} as Record<string, unknown>).isAdmin).toBeUndefined();
  });
});
