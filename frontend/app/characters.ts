// The player's characters for step 2 of joining.
import { isPlainObject } from '../shared/coerce';
import { requestJson } from '../protocol/http';

export interface CharacterSummary {
  id: number | string;
  name: string;
  creature_type: string;
  hit_points: number | string;
  armor_class: number | string;
  image_path: string | null;
  /** Present when the server sent them: the player console's token takes them. */
  max_hp?: string;
  size?: string;
}

/** The player's characters, or null when the request failed. */
export async function fetchPlayerCharacters(playerName: string): Promise<CharacterSummary[] | null> {
  const result = await requestJson(`/api/creatures?filter=characters&player_owner=${encodeURIComponent(playerName)}`);
  if (!result.ok || !Array.isArray(result.data)) return null;
  return result.data.filter(isPlainObject).flatMap((row) => {
    const id = row.id;
    if (typeof id !== 'number' && typeof id !== 'string') return [];
    const text = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? String(value) : '');
    return [
      {
        id,
        name: text(row.name),
        creature_type: text(row.creature_type),
        hit_points: text(row.hit_points),
        armor_class: text(row.armor_class),
        image_path: typeof row.image_path === 'string' && row.image_path !== '' ? row.image_path : null,
        ...(row.max_hp !== undefined && row.max_hp !== null && { max_hp: text(row.max_hp) }),
        ...(typeof row.size === 'string' && row.size !== '' && { size: row.size }),
      },
    ];
  });
}
