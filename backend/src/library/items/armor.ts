// The SRD armour of both editions: base AC, category, Strength requirement,
// Stealth disadvantage, weight and price. The description is written from the
// same numbers so the two cannot drift apart.
import type { ItemArmorCategory, ItemEdition, ItemRecord } from '../../../../frontend/protocol/items';
import { itemRecord } from './record';

type Category = Exclude<ItemArmorCategory, ''>;

interface ArmorNumbers {
  name: string;
  category: Category;
  ac: number;
  str: number | null;
  stealth: boolean;
  weight: number;
  cost: string;
}

const a = (name: string, category: Category, ac: number, str: number | null, stealth: boolean, weight: number, cost: string): ArmorNumbers => ({
  name, category, ac, str, stealth, weight, cost,
});

const DIS = true;

const ARMOR: Record<ItemEdition, ArmorNumbers[]> = {
  '2014': [
    a('Padded', 'light', 11, null, DIS, 8, '5 gp'),
    a('Leather', 'light', 11, null, false, 10, '10 gp'),
    a('Studded Leather', 'light', 12, null, false, 13, '45 gp'),
    a('Hide', 'medium', 12, null, false, 12, '10 gp'),
    a('Chain Shirt', 'medium', 13, null, false, 20, '50 gp'),
    a('Scale Mail', 'medium', 14, null, DIS, 45, '50 gp'),
    a('Breastplate', 'medium', 14, null, false, 20, '400 gp'),
    a('Half Plate', 'medium', 15, null, DIS, 40, '750 gp'),
    a('Ring Mail', 'heavy', 14, null, DIS, 40, '30 gp'),
    a('Chain Mail', 'heavy', 16, 13, DIS, 55, '75 gp'),
    a('Splint', 'heavy', 17, 15, DIS, 60, '200 gp'),
    a('Plate', 'heavy', 18, 15, DIS, 65, '1,500 gp'),
    a('Shield', 'shield', 2, null, false, 6, '10 gp'),
  ],
  '2024': [
    a('Padded Armor', 'light', 11, null, DIS, 8, '5 gp'),
    a('Leather Armor', 'light', 11, null, false, 10, '10 gp'),
    a('Studded Leather Armor', 'light', 12, null, false, 13, '45 gp'),
    a('Hide Armor', 'medium', 12, null, false, 12, '10 gp'),
    a('Chain Shirt', 'medium', 13, null, false, 20, '50 gp'),
    a('Scale Mail', 'medium', 14, null, DIS, 45, '50 gp'),
    a('Breastplate', 'medium', 14, null, false, 20, '400 gp'),
    a('Half Plate Armor', 'medium', 15, null, DIS, 40, '750 gp'),
    a('Ring Mail', 'heavy', 14, null, DIS, 40, '30 gp'),
    a('Chain Mail', 'heavy', 16, 13, DIS, 55, '75 gp'),
    a('Splint Armor', 'heavy', 17, 15, DIS, 60, '200 gp'),
    a('Plate Armor', 'heavy', 18, 15, DIS, 65, '1,500 gp'),
    a('Shield', 'shield', 2, null, false, 6, '10 gp'),
  ],
};

function armorDescription(n: ArmorNumbers): string {
  const ac = {
    light: `Light armor: AC ${n.ac} + Dexterity modifier.`,
    medium: `Medium armor: AC ${n.ac} + Dexterity modifier (max 2).`,
    heavy: `Heavy armor: AC ${n.ac}.`,
    shield: `Shield: +${n.ac} AC while wielded.`,
  }[n.category];
  return [
    ac,
    n.str === null ? '' : `Strength ${n.str} needed, else speed drops by 10 feet.`,
    n.stealth ? 'Disadvantage on Dexterity (Stealth) checks.' : '',
  ]
    .filter((t) => t !== '')
    .join(' ');
}

export function armorRecords(): ItemRecord[] {
  return (Object.keys(ARMOR) as ItemEdition[]).flatMap((edition) =>
    ARMOR[edition].map((n) =>
      itemRecord({
        name: n.name,
        item_type: 'armor',
        edition,
        cost: n.cost,
        weight: n.weight,
        description: armorDescription(n),
        ac_base: n.ac,
        armor_category: n.category,
        str_req: n.str,
        stealth_disadvantage: n.stealth,
      }),
    ),
  );
}
