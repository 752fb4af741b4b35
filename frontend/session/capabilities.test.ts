import { describe, expect, it } from 'vitest';
import { STAGE_INTENT_TYPES } from '../map/tools/intents';
import { TOOL_IDS, paletteGroups, shortcutTool } from '../map/tools/tools';
import { ClientEvent } from '../protocol/events';
import { CAPABILITIES } from './capabilities';

const Y = true;
const N = false;

describe('capabilities', () => {
  // what, dm, player, spectator
  const table: [kind: 'tools' | 'intents' | 'requests', name: string, dm: boolean, player: boolean, spectator: boolean][] = [
    ['tools', 'pan', Y, Y, Y],
    ['tools', 'move', Y, Y, N],
    ['tools', 'ruler', Y, Y, N],
    ['tools', 'wall-line', Y, N, N],
    ['tools', 'tpl-cone', Y, N, N],
    ['tools', 'spawn-named', Y, N, N],
    ['intents', 'moveToken', Y, Y, N],
    ['intents', 'toggleDoor', Y, Y, N],
    ['intents', 'measure', Y, Y, N],
    ['intents', 'selectToken', Y, Y, N],
    ['intents', 'flipDoor', Y, N, N],
    ['intents', 'addWall', Y, N, N],
    ['intents', 'openMarker', Y, N, N],
    ['intents', 'moveTerrain', Y, N, N],
    ['intents', 'inspect', N, Y, N],
    ['requests', 'join_session', Y, Y, Y],
    ['requests', 'move_token', Y, Y, N],
    ['requests', 'roll_dice', Y, Y, N],
    ['requests', 'update_token_hp', Y, Y, N],
    ['requests', 'set_token_light', N, Y, N],
    ['requests', 'create_player_token', N, Y, N],
    ['requests', 'set_player_active_map_id', Y, Y, N],
    ['requests', 'toggle_token_visibility', Y, N, N],
    ['requests', 'add_dm_marker', Y, N, N],
    ['requests', 'rotate_session_code', Y, N, N],
    ['requests', 'set_combat', Y, N, N],
  ];
  it.each(table)('%s %s: dm %s, player %s, spectator %s', (kind, name, dm, player, spectator) => {
    const may = (role: keyof typeof CAPABILITIES) => (CAPABILITIES[role][kind] as ReadonlySet<string>).has(name);
    expect([may('dm'), may('player'), may('spectator')]).toEqual([dm, player, spectator]);
  });

  it("gives the DM every tool, every intent but asking why a spot is dark, and every request but the player's own", () => {
    expect([...CAPABILITIES.dm.tools]).toEqual([...TOOL_IDS]);
    expect(STAGE_INTENT_TYPES.filter((i) => !CAPABILITIES.dm.intents.has(i))).toEqual(['inspect']);
    expect(Object.values(ClientEvent).filter((e) => !CAPABILITIES.dm.requests.has(e))).toEqual([
      'set_token_light',
      'create_player_token',
      'update_player_token_from_creature',
    ]);
  });

  it('lets a player use nothing the DM may not, except the requests for its own token and character and asking why a spot is dark', () => {
    for (const tool of CAPABILITIES.player.tools) expect(CAPABILITIES.dm.tools.has(tool)).toBe(true);
    expect([...CAPABILITIES.player.intents].filter((i) => !CAPABILITIES.dm.intents.has(i))).toEqual(['inspect']);
  });
});

describe('the tool palette follows the capabilities', () => {
  it.each([
    ['dm', ['measure', 'walls', 'doors', 'light', 'effects', 'templates', 'spawn']],
    ['player', ['measure']],
    ['spectator', []],
  ] as const)('%s sees the groups %o', (role, groups) => {
    expect(paletteGroups(CAPABILITIES[role].tools).map((g) => g.id)).toEqual(groups);
  });

  // key, dm, player, spectator
  it.each([
    ['1', 'pan', 'pan', 'pan'],
    ['3', 'ruler', 'ruler', undefined],
    ['F', 'door-erase', undefined, undefined],
    ['f', 'door-erase', undefined, undefined],
    ['W', undefined, undefined, undefined],
  ] as const)('key %s selects %s, %s, %s', (key, dm, player, spectator) => {
    expect([shortcutTool(key, CAPABILITIES.dm.tools), shortcutTool(key, CAPABILITIES.player.tools), shortcutTool(key, CAPABILITIES.spectator.tools)]).toEqual([dm, player, spectator]);
  });
});
