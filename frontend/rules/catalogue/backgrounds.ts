// The 2024 backgrounds.

import type { AbilityField, SkillField } from './abilities';
import type { RulesEdition } from './vocabulary';

export interface BackgroundDefinition {
  id: string;
  name: string;
  edition: RulesEdition | 'custom';
  description: string;
  /** The three abilities the background may raise. */
  abilities: AbilityField[];
  /** The origin feat. */
  feat: { name: string; desc: string };
  skills: Array<SkillField | { skill: SkillField; level: 'proficient' | 'expertise' }>;
  tool: string;
  equipment_a_items: Array<{ name: string; qty: number }>;
  equipment_a_gp: number;
  equipment_b_gp: number;
}

const SEE_FEATS = ' (See "Feats" in the SRD for the full text.)';

export const BACKGROUNDS: readonly BackgroundDefinition[] = [
  {
    id: 'acolyte-2024',
    name: 'Acolyte',
    edition: 'srd2024',
    description:
      'You devoted yourself to service in a temple, either nestled in a town or secluded in a sacred grove. There you performed rites in honor of a god or pantheon. You served under a priest and studied religion. Thanks to your priest’s instruction and your own devotion, you also learned how to channel a modicum of divine power in service to your place of worship and the people who prayed there.',
    abilities: ['intelligence', 'wisdom', 'charisma'],
    feat: {
      name: 'Magic Initiate (Cleric)',
      desc: 'Origin feat granted by the Acolyte background. You learn two cleric cantrips of your choice and one 1st-level cleric spell, and gain a small pool of spell uses.' + SEE_FEATS,
    },
    skills: ['skill_insight', 'skill_religion'],
    tool: "Calligrapher's Supplies",
    equipment_a_items: [
      { name: "Calligrapher's Supplies", qty: 1 },
      { name: 'Book (prayers)', qty: 1 },
      { name: 'Holy Symbol', qty: 1 },
      { name: 'Parchment', qty: 10 },
      { name: 'Robe', qty: 1 },
    ],
    equipment_a_gp: 8,
    equipment_b_gp: 50,
  },
  {
    id: 'criminal-2024',
    name: 'Criminal',
    edition: 'srd2024',
    description:
      'You eked out a living in dark alleyways, cutting purses or burgling shops. Perhaps you were part of a small gang of like-minded wrongdoers who looked out for each other. Or maybe you were a lone wolf, fending for yourself against the local thieves’ guild and more fearsome lawbreakers.',
    abilities: ['dexterity', 'constitution', 'intelligence'],
    feat: {
      name: 'Alert',
      desc: 'Origin feat granted by the Criminal background. Adds your Proficiency Bonus to Initiative rolls and lets you swap initiative with a willing ally.' + SEE_FEATS,
    },
    skills: ['skill_sleight_of_hand', 'skill_stealth'],
    tool: "Thieves' Tools",
    equipment_a_items: [
      { name: 'Dagger', qty: 2 },
      { name: "Thieves' Tools", qty: 1 },
      { name: 'Crowbar', qty: 1 },
      { name: 'Pouch', qty: 2 },
      { name: "Traveler's Clothes", qty: 1 },
    ],
    equipment_a_gp: 16,
    equipment_b_gp: 50,
  },
  {
    id: 'sage-2024',
    name: 'Sage',
    edition: 'srd2024',
    description:
      'You spent your formative years traveling between manors and monasteries, performing various odd jobs and services in exchange for access to their libraries. You whiled away many a long evening studying books and scrolls, learning the lore of the multiverse—even the rudiments of magic—and your mind yearns for more.',
    abilities: ['constitution', 'intelligence', 'wisdom'],
    feat: {
      name: 'Magic Initiate (Wizard)',
      desc: 'Origin feat granted by the Sage background. You learn two wizard cantrips of your choice and one 1st-level wizard spell, and gain a small pool of spell uses.' + SEE_FEATS,
    },
    skills: ['skill_arcana', 'skill_history'],
    tool: "Calligrapher's Supplies",
    equipment_a_items: [
      { name: 'Quarterstaff', qty: 1 },
      { name: "Calligrapher's Supplies", qty: 1 },
      { name: 'Book (history)', qty: 1 },
      { name: 'Parchment', qty: 8 },
      { name: 'Robe', qty: 1 },
    ],
    equipment_a_gp: 8,
    equipment_b_gp: 50,
  },
  {
    id: 'soldier-2024',
    name: 'Soldier',
    edition: 'srd2024',
    description:
      'You began training for war as soon as you reached adulthood and carry precious few memories of life before you took up arms. Battle is in your blood. Sometimes you catch yourself reflexively performing the basic fighting exercises you learned first. Eventually, you put that training to use on the battlefield, protecting the realm by waging war.',
    abilities: ['strength', 'dexterity', 'constitution'],
    feat: {
      name: 'Savage Attacker',
      desc: 'Origin feat granted by the Soldier background. Once per turn, when you roll damage for a melee weapon attack, you can roll the damage dice again and use either total.' + SEE_FEATS,
    },
    skills: ['skill_athletics', 'skill_intimidation'],
    tool: "Gaming Set (player's choice)",
    equipment_a_items: [
      { name: 'Spear', qty: 1 },
      { name: 'Shortbow', qty: 1 },
      { name: 'Arrows', qty: 20 },
      { name: 'Gaming Set', qty: 1 },
      { name: "Healer's Kit", qty: 1 },
      { name: 'Quiver', qty: 1 },
      { name: "Traveler's Clothes", qty: 1 },
    ],
    equipment_a_gp: 14,
    equipment_b_gp: 50,
  },
];

/** Built-in backgrounds only; the character builder adds custom ones. */
export function backgroundById(id: string): BackgroundDefinition | undefined {
  return BACKGROUNDS.find((b) => b.id === id);
}
