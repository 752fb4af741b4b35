import { ambients, clearAmbients, currentMapId, setAmbient } from '../../store/sessions';
import type { Db } from '../../store/db';
import { toDm, toSession, type Handler, type Outgoing } from '../types';

// Ambience when the session has no current map is kept under map 0.
const NO_MAP = 0;

/**
 * What the table hears when the current map changes: the new map's ambience
 * (each view cross-fades to it), or silence where only the old map had one.
 */
export function ambienceOnMapChange(db: Db, sessionId: number, from: number | null, to: number | null): Outgoing[] {
  if (from === to) return [];
  const table = ambients(db, sessionId);
  const next = table[String(to ?? NO_MAP)];
  if (next) return [toSession('play_ambient', next)];
  return table[String(from ?? NO_MAP)] ? [toSession('stop_ambient')] : [];
}

function ambientsChanged(db: Db, sessionId: number): Outgoing {
  return toDm('session_ambients_changed', ambients(db, sessionId));
}

export const playSound: Handler<'play_sound'> = {
  roles: ['dm'],
  relay: true,
  apply(_deps, _binding, { filename, volume }) {
    return [toSession('play_sound', { filename, volume })];
  },
};

export const stopSounds: Handler<'stop_sounds'> = {
  roles: ['dm'],
  relay: true,
  apply() {
    return [toSession('stop_sounds')];
  },
};

export const playAmbient: Handler<'play_ambient'> = {
  roles: ['dm'],
  apply({ db }, binding, { filename, volume }) {
    setAmbient(db, binding.sessionId, currentMapId(db, binding.sessionId) ?? NO_MAP, { filename, volume });
    return [toSession('play_ambient', { filename, volume }), ambientsChanged(db, binding.sessionId)];
  },
};

export const stopAmbient: Handler<'stop_ambient'> = {
  roles: ['dm'],
  apply({ db }, binding) {
    clearAmbients(db, binding.sessionId);
    return [toSession('stop_ambient'), ambientsChanged(db, binding.sessionId)];
  },
};

export const stopAmbientOnMap: Handler<'stop_ambient_on_map'> = {
  roles: ['dm'],
  apply({ db }, binding, { mapId }) {
    if (clearAmbients(db, binding.sessionId, mapId) === 0) return [];
    const out: Outgoing[] = [];
    if (currentMapId(db, binding.sessionId) === mapId) out.push(toSession('stop_ambient'));
    out.push(ambientsChanged(db, binding.sessionId));
    return out;
  },
};
