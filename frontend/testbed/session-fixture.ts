// A testbed's session: a real session store for the page's role, filled from
// a fixture scene by the `session_joined` the server would send, and a
// stand-in for the server that echoes the few requests the pages exercise as
// the broadcasts the real one sends.

import type { Role } from '../protocol/records';
import type { ClientEventName } from '../protocol/schemas';
import { capabilitiesOf, createCommands, createSessionStore, type Commands, type SessionStore } from '../session';
import type { Scene } from './stage-scenes';

export type FixtureScene = Pick<Scene, 'mapWidth' | 'mapHeight' | 'gridSize' | 'tokens' | 'walls' | 'doors' | 'lights' | 'zones'> &
  Partial<Pick<Scene, 'templates' | 'terrain' | 'markers' | 'spawnPoint' | 'spawnPoints' | 'currentTurn'>> & {
    playerTokenId?: number;
    fogOfWar?: boolean;
    fowBlur?: number;
    fowColor?: string;
    ambientLight?: string;
    tokenNameFontSize?: number;
    /** Upload-relative picture of the map; none draws the grid alone. */
    mapImage?: string;
  };

const MAP_ID = 1;

/** The join answer for a fixture: the map is the session's current map. */
export function joinedPayload(scene: FixtureScene) {
  const turn = scene.currentTurn ?? null;
  return {
    state: {
      session: {
        id: 1,
        name: 'Testbed',
        map_id: MAP_ID,
        map_image: scene.mapImage ?? null,
        map_name: 'Fixture',
        map_width: scene.mapWidth,
        map_height: scene.mapHeight,
        grid_size: scene.gridSize,
        fow_enabled: scene.fogOfWar ?? false,
        fow_blur: scene.fowBlur ?? 16,
        fow_color: scene.fowColor ?? '#000000',
        ambient_light: scene.ambientLight ?? 'bright',
        token_name_font_size: scene.tokenNameFontSize ?? 45,
        // The fixture's current turn is its only combatant.
        combat_active: turn !== null,
        combat_turn: 0,
      },
      tokens: scene.tokens.map((t) => ({ ...t, map_id: MAP_ID, in_combat: t.id === turn })),
      walls: scene.walls,
      doors: scene.doors,
      lights: scene.lights,
      magicalDarkness: scene.zones,
      spellTemplates: scene.templates ?? [],
      dmMarkers: scene.markers ?? [],
      terrain: scene.terrain ?? [],
      spawnPoints: (scene.spawnPoints ?? []).map((sp) => ({ ...sp, map_id: MAP_ID })),
      ...(scene.spawnPoint && { spawnPoint: scene.spawnPoint }),
      playerMapOverrides: {},
    },
    userColors: {},
    users: [],
  };
}

export interface Recorded {
  event: ClientEventName;
  payload: unknown;
}

/** What the game server answers to a request, for the requests the testbeds make. */
function echo(event: ClientEventName, payload: Record<string, unknown>, nextId: () => number): [string, unknown] | undefined {
  switch (event) {
    case 'add_wall':
      return ['wall_added', { wall: { id: nextId(), type: payload.type, points: payload.points } }];
    case 'add_door':
      return ['door_added', { door: { id: nextId(), style: payload.style, points: payload.points, is_open: false, open_dir: 1 } }];
    case 'place_template':
      return ['template_placed', { id: nextId(), type: payload.type, points: payload.points, color: '#a855f7', label: '' }];
    default:
      return undefined;
  }
}

/** A store for the role, joined to the fixture, with commands whose requests are recorded and echoed. */
export function fixtureSession(role: Role, scene: FixtureScene, requests: Recorded[]): { store: SessionStore; commands: Commands } {
  const store = createSessionStore(role);
  store.apply('session_joined', joinedPayload(scene));
  if (role === 'player' && scene.playerTokenId !== undefined) store.apply('player_token_ready', { tokenId: scene.playerTokenId });
  let id = 1000;
  const nextId = () => ++id;
  const doors = new Map(scene.doors.map((d) => [d.id, d.is_open]));
  const commands = createCommands({
    store,
    capabilities: capabilitiesOf(role),
    name: role === 'player' ? 'Aria' : 'Game Master',
    send: (event, ...args) => {
      const payload = (args[0] ?? {}) as Record<string, unknown>;
      requests.push({ event, payload });
      // The server's answer arrives after the request, never inside it.
      queueMicrotask(() => {
        if (event === 'toggle_door') {
          const doorId = payload.doorId as number;
          const open = !(doors.get(doorId) ?? store.get().doors.find((d) => d.id === doorId)?.is_open ?? false);
          doors.set(doorId, open);
          store.apply('door_toggled', { doorId, isOpen: open });
          return;
        }
        const answer = echo(event, payload, nextId);
        if (answer) {
          store.apply(...answer);
          commands.received(...answer);
        }
      });
    },
  });
  return { store, commands };
}
