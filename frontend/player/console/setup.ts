// Who is playing and as what: read from the address of /play, or from the
// setup the join wizard stored for this session on this device.
import { readItem, writeItem, type KeyValueStore } from '../../app/storage';
import { tokenSize, type TokenSize } from '../../map/model/records';
import { isPlainObject, toFiniteNumber } from '../../shared/coerce';

export const SETUP_KEY_PREFIX = 'corvane_player_setup_';
export const DEFAULT_MAX_HP = 20;
export const DEFAULT_NAME = 'Adventurer';

/** The query of /play. */
export interface PlayAddress {
  code: string;
  name: string | null;
  creatureId: number | null;
  hp: number;
  size: TokenSize;
  previewTokenId: number | null;
}

export interface PlayerSetup {
  ready: boolean;
  name: string;
  creatureId: number | null;
  maxHp: number;
  size: TokenSize;
}

/** A whole number from the address, or null when the text is not one. */
function integer(text: string | null): number | null {
  if (text === null || text.trim() === '') return null;
  const n = toFiniteNumber(text);
  return n !== undefined && Number.isInteger(n) ? n : null;
}

export function readAddress(search: string): PlayAddress {
  const q = new URLSearchParams(search);
  return {
    code: (q.get('code') ?? '').trim(),
    name: q.get('name'),
    creatureId: integer(q.get('creatureId')),
    hp: integer(q.get('hp')) ?? DEFAULT_MAX_HP,
    size: q.has('size') ? tokenSize(q.get('size')) : 'medium',
    previewTokenId: integer(q.get('previewTokenId')),
  };
}

/** The stored setup of a session, or null when there is none (or it does not read). */
export function readStoredSetup(store: KeyValueStore | null, code: string): Omit<PlayerSetup, 'ready'> | null {
  const text = readItem(store, SETUP_KEY_PREFIX + code);
  if (text === null) return null;
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(raw)) return null;
  const id = toFiniteNumber(raw.creatureId);
  const hp = toFiniteNumber(raw.maxHp);
  return {
    name: typeof raw.name === 'string' ? raw.name : '',
    creatureId: id !== undefined && Number.isInteger(id) ? id : null,
    maxHp: hp !== undefined && hp > 0 ? Math.round(hp) : DEFAULT_MAX_HP,
    size: tokenSize(raw.size),
  };
}

/** Storage errors are the device's affair: the wizard completes without remembering. */
export function storeSetup(store: KeyValueStore | null, code: string, setup: Omit<PlayerSetup, 'ready'>): void {
  const { name, creatureId, maxHp, size } = setup;
  writeItem(store, SETUP_KEY_PREFIX + code, JSON.stringify({ name, creatureId, maxHp, size }));
}

/**
 * Ready at once when the address names the player (or a token to preview);
 * otherwise the wizard runs, prefilled from what this device stored.
 */
export function initialSetup(address: PlayAddress, store: KeyValueStore | null): PlayerSetup {
  if (address.name !== null || address.previewTokenId !== null) {
    return {
      ready: true,
      name: address.name || 'Preview',
      creatureId: address.creatureId,
      maxHp: address.hp,
      size: address.size,
    };
  }
  const stored = readStoredSetup(store, address.code);
  return { ready: false, name: stored?.name ?? '', creatureId: stored?.creatureId ?? null, maxHp: stored?.maxHp ?? DEFAULT_MAX_HP, size: stored?.size ?? 'medium' };
}

/** The name the console joins and shows under. */
export function displayName(setupName: string): string {
  return setupName === '' ? DEFAULT_NAME : setupName;
}

/** What choosing a listed character makes of the setup. */
export function setupFromCharacter(
  name: string,
  character: { id: number | string; hit_points?: unknown; max_hp?: unknown; size?: unknown },
): Omit<PlayerSetup, 'ready'> {
  const positive = (v: unknown) => {
    const n = toFiniteNumber(v);
    return n !== undefined && n > 0 ? n : undefined;
  };
  const id = toFiniteNumber(character.id);
  return {
    name,
    creatureId: id !== undefined && Number.isInteger(id) ? id : null,
    maxHp: positive(character.hit_points) ?? positive(character.max_hp) ?? DEFAULT_MAX_HP,
    size: typeof character.size === 'string' && character.size !== '' ? tokenSize(character.size) : 'medium',
  };
}
