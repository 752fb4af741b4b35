// The player's character record as the console keeps it: loaded by id, kept
// current by the DM's gifts, saved field by field.
import type { CreatureRecord } from '../../rules/creature';
import { toFiniteNumber } from '../../shared/coerce';

/** The record after a gift of the DM's; the same record when the gift was for someone else. */
export function characterAfterGift(record: CreatureRecord | null, characterId: number | null, event: string, payload: unknown): CreatureRecord | null {
  if (!record || characterId === null || typeof payload !== 'object' || payload === null) return record;
  const p = payload as Record<string, unknown>;
  if (toFiniteNumber(p.creatureId) !== characterId) return record;
  if (event === 'treasure_received' && Array.isArray(p.newInventory)) {
    return { ...record, inventory: p.newInventory as CreatureRecord['inventory'] };
  }
  if (event === 'currency_received') {
    const coin = (v: unknown, was: number) => toFiniteNumber(v) ?? was;
    return {
      ...record,
      currency_gp: coin(p.newGp, record.currency_gp),
      currency_sp: coin(p.newSp, record.currency_sp),
      currency_cp: coin(p.newCp, record.currency_cp),
    };
  }
  return record;
}
