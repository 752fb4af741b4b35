// The spectator's own readings of the session: who is away on another map,
// and what the map-switch notice says.

import type { MapRecord, TokenRecord } from '../map/model/records';

export const AWAY_COLOUR = '#fcd34d';
/** How long "Switching to …" stays. */
export const NOTICE_MS = 2500;
/** How long the rotated-code message stays before the landing page. */
export const ROTATED_MS = 2500;
export const ROTATED_MESSAGE = 'Session code rotated. Spectator disconnected.';

export interface AwayPill {
  tokenId: number;
  colour: string;
  name: string;
  mapName: string;
}

/** Player tokens standing on another map than the current one, as the banner names them. */
export function awayPlayers(
  tokens: readonly TokenRecord[],
  currentMapId: number | null,
  mapNames: ReadonlyMap<number, string>,
  colours: ReadonlyMap<string, string>,
): AwayPill[] {
  return tokens
    .filter((t) => t.is_player && !t.is_hidden && t.map_id !== null && t.map_id !== currentMapId)
    .map((t) => ({
      tokenId: t.id,
      colour: (t.player_name && colours.get(t.player_name)) || AWAY_COLOUR,
      name: t.nickname || t.player_name || t.name || 'Adventurer',
      mapName: mapNames.get(t.map_id as number) ?? 'Elsewhere',
    }));
}

/** Map id → name, from the map list. */
export function mapNamesOf(maps: readonly MapRecord[]): ReadonlyMap<number, string> {
  return new Map(maps.map((m) => [m.id, m.name]));
}

/** The name the map-switch notice gives a map that became current. */
export function switchedMapName(payload: unknown): string {
  const map = typeof payload === 'object' && payload !== null ? (payload as { map?: unknown }).map : undefined;
  const name = typeof map === 'object' && map !== null ? (map as { name?: unknown }).name : undefined;
  return typeof name === 'string' && name.trim() !== '' ? name : 'New map';
}
