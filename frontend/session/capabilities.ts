// What each role may do, in one table: the map tools it may pick, the stage
// intents it may report, and the requests it may send. Commands refuse what a
// role lacks, so a view that offers too much still sends nothing.

import type { StageCapabilities, StageIntentType } from '../map/tools/intents';
import { STAGE_INTENT_TYPES } from '../map/tools/intents';
import { TOOL_IDS, type ToolId } from '../map/tools/tools';
import type { Role } from '../protocol/records';
import { ClientEvent } from '../protocol/events';
import type { ClientEventName } from '../protocol/schemas';

export interface Capabilities extends StageCapabilities {
  requests: ReadonlySet<ClientEventName>;
}

const ALL_REQUESTS: readonly ClientEventName[] = Object.values(ClientEvent);

/** Requests only a player's console sends: they speak for the player's own token or character. */
const PLAYER_ONLY: readonly ClientEventName[] = ['create_player_token', 'update_player_token_from_creature', 'set_token_light'];

const PLAYER_REQUESTS: readonly ClientEventName[] = [
  'join_session',
  'move_token',
  'toggle_door',
  'update_token_hp',
  'update_token_temp_hp',
  'set_token_light',
  'create_player_token',
  'update_player_token_from_creature',
  'set_player_active_map_id',
  'roll_dice',
  'measure_update',
  'plugin_event',
];

const PLAYER_TOOLS: readonly ToolId[] = ['pan', 'move', 'ruler', 'cone', 'circle'];
const PLAYER_INTENTS: readonly StageIntentType[] = ['moveToken', 'selectToken', 'tokenMenu', 'toggleDoor', 'measure', 'inspect'];

/** Intents only a player's console hears: the DM sees the whole map and has menus where a player asks why it is dark. */
const PLAYER_ONLY_INTENTS: readonly StageIntentType[] = ['inspect'];

export const CAPABILITIES: Readonly<Record<Role, Capabilities>> = Object.freeze({
  dm: {
    tools: new Set<ToolId>(TOOL_IDS),
    intents: new Set<StageIntentType>(STAGE_INTENT_TYPES.filter((type) => !PLAYER_ONLY_INTENTS.includes(type))),
    requests: new Set(ALL_REQUESTS.filter((name) => !PLAYER_ONLY.includes(name))),
  },
  player: {
    tools: new Set(PLAYER_TOOLS),
    intents: new Set(PLAYER_INTENTS),
    requests: new Set(PLAYER_REQUESTS),
  },
  // The shared screen only looks: it pans and zooms and sends nothing but its join.
  spectator: {
    tools: new Set<ToolId>(['pan']),
    intents: new Set<StageIntentType>(),
    requests: new Set<ClientEventName>(['join_session']),
  },
});

export function capabilitiesOf(role: Role): Capabilities {
  return CAPABILITIES[role];
}
