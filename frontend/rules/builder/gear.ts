// Inventory items a build step hands out (starting equipment, background
// equipment). A name the weapon or armour table knows becomes that weapon or
// armour with the table's numbers, so attacks and armour class follow at once;
// anything else is a plain item.

import { armorByName } from '../catalogue/armor';
import type { RulesEdition } from '../catalogue/vocabulary';
import { weaponAttackAbility, weaponByName, weaponPropertiesText, weaponStats } from '../catalogue/weapons';
import type { CreatureRecord, InventoryItem } from '../creature';
import { abilityModifierOf } from '../derive';

/** What ids and other one-off values are made from; tests pass fixed ones. */
export interface BuildContext {
  now: number;
  random: () => number;
}

export const liveContext = (): BuildContext => ({ now: Date.now(), random: Math.random });

/** "inv-" + milliseconds + "-" + five base-36 characters. */
export function inventoryId(ctx: BuildContext): string {
  let tail = '';
  for (let i = 0; i < 5; i++) tail += Math.floor(ctx.random() * 36).toString(36);
  return `inv-${ctx.now}-${tail}`;
}

export function gearItem(
  record: CreatureRecord,
  name: string,
  qty: number,
  tag: string,
  ctx: BuildContext,
  edition: RulesEdition,
): InventoryItem {
  const item: InventoryItem = {
    id: inventoryId(ctx),
    item_type: 'item',
    name,
    qty,
    desc: '',
    weight: '',
    equipped: false,
    sheds_light: false,
    bright_ft: 20,
    dim_ft: 40,
    damage_entries: [{ damage: '', damage_type: '' }],
    properties: '',
    _source: tag,
  };
  const weapon = weaponByName(name);
  const stats = weapon ? weaponStats(weapon.name, edition) : undefined;
  if (weapon && stats) {
    const range = stats.ammunition ?? stats.thrown;
    const ability = weaponAttackAbility(weapon, stats, { STR: abilityModifierOf(record, 'STR'), DEX: abilityModifierOf(record, 'DEX') });
    return {
      ...item,
      item_type: 'weapon',
      damage_entries: [{ damage: stats.damage, damage_type: stats.damageType ?? '' }],
      properties: weaponPropertiesText(stats, edition),
      weapon_range: range ? `${range.normal}/${range.long}` : '',
      attack_stat: ability,
      attack_bonus_misc: 0,
      ...(edition === 'srd2024' ? { mastery: weapon.mastery } : {}),
    };
  }
  const armor = armorByName(name);
  if (armor) {
    return {
      ...item,
      item_type: 'armor',
      armor_category: armor.category,
      ac_base: armor.category === 'shield' ? 0 : armor.ac,
      ac_bonus: 0,
      str_req: armor.strength,
      stealth_disadvantage: armor.stealthDisadvantage,
    };
  }
  return item;
}

/** Equal names counted once: "Handaxe" ×4 from four table entries. */
export function countedItems(names: readonly string[]): Array<{ name: string; qty: number }> {
  const counts = new Map<string, number>();
  for (const name of names) counts.set(name, (counts.get(name) ?? 0) + 1);
  return [...counts].map(([name, qty]) => ({ name, qty }));
}
