// Tokens: placing, moving, hit points and marks, visibility, carried light,
// sending to another map, and each player's own token.
import {
  insertToken,
  playerToken,
  updateToken,
  type TokenRow,
} from '../../store/elements';
import { toFiniteNumber } from '../../../../frontend/shared/coerce';
import { CREATURE_SIZES } from '../../../../frontend/rules/creature';
import { abilityModifierOf } from '../../../../frontend/rules/derive';
import { creatureById } from '../../store/creatures';
import type { Db } from '../../store/db';
import { currentMapId } from '../../store/sessions';
import { concentrationCheck } from '../concentration';
import type { ServerEventName, ServerEventPayload } from '../../../../frontend/protocol/events';
import type { Row } from '../../store/elements';
import { toDm, toMap, toPlayer, toSender, type Binding, type Emit, type EventArgs, type Handler, type Outgoing } from '../types';
import { actingToken, sessionMap, targetMap, usableCreature } from './scope';

/** A token event to everyone who shows its map and may see the token. */
function aboutToken<E extends ServerEventName>(token: TokenRow, ...args: EventArgs<E>): Emit {
  return toMap<E>(token.map_id, token, ...args);
}

/** A one-field token change by the DM (or the owner where `roles` allows). */
function tokenChange<P extends { tokenId: number }, E extends ServerEventName>(
  roles: Handler<never>['roles'],
  column: string,
  event: E,
  value: (payload: P) => unknown,
  broadcast: (payload: P, token: TokenRow) => ServerEventPayload<E>,
) {
  return {
    roles,
    apply({ db }: { db: Db }, binding: Binding, payload: P): Outgoing[] {
      const token = actingToken(db, binding, payload.tokenId);
      if (!token) return [];
      const updated = updateToken(db, token.id, { [column]: value(payload) });
      return [aboutToken<E>(updated, ...([event, broadcast(payload, updated)] as EventArgs<E>))];
    },
  };
}

export const moveToken: Handler<'move_token'> = {
  roles: ['dm', 'player'],
  apply({ db }, binding, { tokenId, gridCol, gridRow }) {
    const token = actingToken(db, binding, tokenId);
    if (!token) return [];
    const moved = updateToken(db, token.id, { grid_col: gridCol, grid_row: gridRow });
    return [aboutToken(moved, 'token_moved', { tokenId, gridCol, gridRow })];
  },
};

/** What a token takes from the creature it shows: hit points, size, senses and portrait. */
function tokenFieldsOf(creature: Record<string, unknown>): Row {
  const fields: Row = { creature_image: typeof creature.image_path === 'string' ? creature.image_path : null };
  const hp = toFiniteNumber(creature.hit_points);
  if (hp !== undefined && hp >= 0) fields.current_hp = fields.max_hp = Math.round(hp);
  if ((CREATURE_SIZES as readonly unknown[]).includes(creature.size)) fields.size = creature.size;
  if (Array.isArray(creature.senses)) {
    const senses = creature.senses.filter(
      (s): s is { type: string; range?: unknown } => typeof s === 'object' && s !== null && typeof s.type === 'string',
    );
    fields.senses = senses;
    // The single sense older readers use: the first special one.
    const special = senses.find((s) => s.type !== 'normal');
    fields.vision_type = special?.type ?? 'normal';
    fields.vision_range = special ? (toFiniteNumber(special.range) ?? 0) : 0;
  }
  return fields;
}

export const updateTokenHp: Handler<'update_token_hp'> = {
  roles: ['dm', 'player'],
  apply({ db }, binding, { tokenId, currentHp }) {
    const token = actingToken(db, binding, tokenId);
    if (!token) return [];
    const updated = updateToken(db, token.id, { current_hp: currentHp });
    const out: Outgoing[] = [aboutToken(updated, 'token_hp_changed', { tokenId, currentHp })];
    const creature = token.creature_id === null ? undefined : creatureById(db, token.creature_id);
    const check =
      creature
        ? concentrationCheck({
            tokenId,
            hitPointsBefore: token.current_hp,
            hitPointsAfter: updated.current_hp,
            concentratingOn: typeof creature.concentrating_on === 'string' ? creature.concentrating_on : '',
            // A stored save is the whole bonus; without proficiency it is the modifier.
            conSaveBonus: toFiniteNumber(creature.save_con) ?? abilityModifierOf(creature, 'CON'),
          })
        : undefined;
    // The DM rolls for monsters and watches the players' saves; the owner rolls their own.
    if (check) {
      out.push(toDm('concentration_check', check));
      if (token.player_name) out.push(toPlayer(token.player_name, 'concentration_check', check));
    }
    return out;
  },
};

export const updateTokenTempHp = tokenChange<{ tokenId: number; tempHp: number }, 'token_temp_hp_changed'>(
  ['dm', 'player'],
  'temp_hp',
  'token_temp_hp_changed',
  (p) => p.tempHp,
  (p) => ({ tokenId: p.tokenId, tempHp: p.tempHp }),
);

export const updateTokenConditions = tokenChange<{ tokenId: number; conditions: string[] }, 'token_conditions_changed'>(
  ['dm'],
  'conditions',
  'token_conditions_changed',
  (p) => p.conditions,
  (p) => ({ tokenId: p.tokenId, conditions: p.conditions }),
);

export const updateTokenInitiative = tokenChange<{ tokenId: number; initiative: number | null }, 'token_initiative_changed'>(
  ['dm'],
  'initiative',
  'token_initiative_changed',
  (p) => p.initiative,
  (p) => ({ tokenId: p.tokenId, initiative: p.initiative }),
);

export const updateTokenNickname = tokenChange<{ tokenId: number; nickname: string | null }, 'token_nickname_changed'>(
  ['dm'],
  'nickname',
  'token_nickname_changed',
  (p) => p.nickname,
  (p) => ({ tokenId: p.tokenId, nickname: p.nickname }),
);

export const updateTokenSize = tokenChange<{ tokenId: number; size: string }, 'token_size_changed'>(
  ['dm'],
  'size',
  'token_size_changed',
  (p) => p.size,
  (p, token) => ({ tokenId: p.tokenId, size: token.size }),
);

export const toggleTokenFlying: Handler<'toggle_token_flying'> = {
  roles: ['dm'],
  apply({ db }, binding, { tokenId }) {
    const token = actingToken(db, binding, tokenId);
    if (!token) return [];
    const updated = updateToken(db, tokenId, { is_flying: !token.is_flying });
    return [aboutToken(updated, 'token_flying_changed', { tokenId, isFlying: updated.is_flying })];
  },
};

export const toggleTokenVisibility: Handler<'toggle_token_visibility'> = {
  roles: ['dm'],
  apply({ db }, binding, { tokenId }) {
    const token = actingToken(db, binding, tokenId);
    if (!token) return [];
    const updated = updateToken(db, tokenId, { is_hidden: !token.is_hidden });
    // Players and spectators drop a token that was hidden and learn of a revealed one as new.
    return [
      {
        ...aboutToken(updated, 'token_visibility_changed', { tokenId, isHidden: updated.is_hidden }),
        before: token,
        appear: { event: 'token_added', payload: { token: updated } },
        vanish: { event: 'token_visibility_changed', payload: { tokenId, isHidden: true } },
      } as Emit,
    ];
  },
};

export const setTokenLight: Handler<'set_token_light'> = {
  roles: ['dm', 'player'],
  apply({ db }, binding, { tokenId, brightFt, dimFt, flicker, color }) {
    const token = actingToken(db, binding, tokenId);
    if (!token) return [];
    const values: Row = { token_light_bright: brightFt, token_light_dim: dimFt, token_light_flicker: flicker };
    if (color !== undefined) values.token_light_color = color;
    const updated = updateToken(db, tokenId, values);
    return [aboutToken(updated, 'token_light_changed', { tokenId, brightFt, dimFt, flicker, ...(color ? { color } : {}) })];
  },
};

export const addToken: Handler<'add_token'> = {
  roles: ['dm'],
  apply({ db, now }, binding, { mapId, creatureId, gridCol, gridRow }) {
    const map = targetMap(db, binding.sessionId, mapId);
    const creature = usableCreature(db, binding.sessionId, creatureId);
    if (map === undefined || !creature) return [];
    const token = insertToken(db, {
      ...tokenFieldsOf(creatureById(db, creature.id)!),
      session_id: binding.sessionId,
      map_id: map,
      creature_id: creature.id,
      name: creature.name,
      grid_col: gridCol,
      grid_row: gridRow,
      created_at: new Date(now()).toISOString(),
    });
    return [aboutToken(token, 'token_added', { token })];
  },
};

export const removeToken: Handler<'remove_token'> = {
  roles: ['dm'],
  apply({ db }, binding, { tokenId }) {
    const token = actingToken(db, binding, tokenId);
    if (!token) return [];
    db.prepare('DELETE FROM tokens WHERE id = ?').run(tokenId);
    return [aboutToken(token, 'token_removed', { tokenId })];
  },
};

/** Where a token arrives on a map: a named spawn point of that map, else its default one. */
function arrivalCell(db: Db, mapId: number, spawnPointId: number | null): { col: number; row: number } {
  if (spawnPointId !== null) {
    const named = db
      .prepare('SELECT grid_col AS col, grid_row AS row FROM spawn_points WHERE id = ? AND map_id = ?')
      .get(spawnPointId, mapId) as { col: number; row: number } | undefined;
    if (named) return named;
  }
  return db.prepare('SELECT spawn_col AS col, spawn_row AS row FROM maps WHERE id = ?').get(mapId) as {
    col: number;
    row: number;
  };
}

export const sendTokenToMap: Handler<'dm_send_token_to_map'> = {
  roles: ['dm'],
  apply({ db }, binding, { tokenId, mapId, spawnPointId }) {
    const token = actingToken(db, binding, tokenId);
    const toMapId = sessionMap(db, binding.sessionId, mapId);
    if (!token || toMapId === undefined) return [];
    const { col, row } = arrivalCell(db, toMapId, spawnPointId);
    const moved = updateToken(db, tokenId, { map_id: toMapId, grid_col: col, grid_row: row });
    const payload = { tokenId, fromMapId: token.map_id, toMapId, gridCol: col, gridRow: row };
    return [{ to: { kind: 'session' }, subject: moved, event: 'token_map_changed', payload }];
  },
};

/** Creates a player's token at the spawn point of the session's spawn map. */
function spawnPlayerToken(
  db: Db,
  sessionId: number,
  playerName: string,
  options: { maxHp: number; size: string; creatureId: number | null; now: number },
): TokenRow {
  const session = db.prepare('SELECT spawn_map_id FROM sessions WHERE id = ?').get(sessionId) as { spawn_map_id: number | null };
  const mapId = session.spawn_map_id ?? currentMapId(db, sessionId);
  const cell = mapId === null ? { col: 0, row: 0 } : arrivalCell(db, mapId, null);
  const creature = usableCreature(db, sessionId, options.creatureId);
  return insertToken(db, {
    size: options.size,
    current_hp: options.maxHp,
    max_hp: options.maxHp,
    // The character's own numbers win over what the console sent along.
    ...(creature ? tokenFieldsOf(creatureById(db, creature.id)!) : {}),
    session_id: sessionId,
    map_id: mapId,
    creature_id: creature?.id ?? null,
    name: creature?.name ?? playerName,
    player_name: playerName,
    is_player: true,
    grid_col: cell.col,
    grid_row: cell.row,
    created_at: new Date(options.now).toISOString(),
  });
}

export const createPlayerToken: Handler<'create_player_token'> = {
  roles: ['player'],
  apply({ db, now }, binding, { playerName, maxHp, size, creatureId }) {
    if (playerName !== binding.name) return [];
    const existing = playerToken(db, binding.sessionId, playerName);
    if (existing) {
      return [toSender('player_token_ready', { tokenId: existing.id, mapId: existing.map_id })];
    }
    const token = spawnPlayerToken(db, binding.sessionId, playerName, { maxHp, size, creatureId, now: now() });
    return [aboutToken(token, 'token_added', { token }), toSender('player_token_ready', { tokenId: token.id, mapId: token.map_id })];
  },
};

export const respawnPlayerToken: Handler<'dm_respawn_player_token'> = {
  roles: ['dm'],
  apply({ db, now, presence }, binding, { playerName }) {
    if (presence.socketsOf(binding.sessionId, playerName, 'player') === 0) return [];
    if (playerToken(db, binding.sessionId, playerName)) return [];
    const token = spawnPlayerToken(db, binding.sessionId, playerName, { maxHp: 20, size: 'medium', creatureId: null, now: now() });
    return [
      aboutToken(token, 'token_added', { token }),
      toPlayer(playerName, 'player_token_ready', { tokenId: token.id, mapId: token.map_id }),
    ];
  },
};

export const updatePlayerTokenFromCreature: Handler<'update_player_token_from_creature'> = {
  roles: ['player'],
  apply({ db }, binding, { tokenId, creatureId }) {
    const token = actingToken(db, binding, tokenId);
    const creature = usableCreature(db, binding.sessionId, creatureId);
    if (!token || !creature) return [];
    const updated = updateToken(db, tokenId, {
      ...tokenFieldsOf(creatureById(db, creature.id)!),
      creature_id: creature.id,
      name: creature.name,
    });
    return [aboutToken(updated, 'token_refreshed', { token: updated })];
  },
};
