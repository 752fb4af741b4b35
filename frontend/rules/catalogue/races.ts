// Races and sub-races of both editions. Trait texts follow the SRD of the
// race's edition, shortened where the full text runs to tables.

import type { SenseEntry } from '../creature';
import type { AbilityField } from './abilities';
import type { TraitCategory } from './classes';
import type { RaceEdition } from './vocabulary';

export interface RaceTrait {
  name: string;
  desc: string;
  /** "property" or missing: shown nowhere and never applied. */
  category?: TraitCategory | 'property';
}

export interface RaceDefinition {
  id: string;
  name: string;
  /** Top-level races only. */
  edition?: RaceEdition;
  creature_type?: string;
  traits: RaceTrait[];
  setsSize: string | null;
  sizeChoices: string[] | null;
  setsSpeed: number | null;
  setsSenses: SenseEntry[];
  addsResistances: string[];
  addsLanguages: string[];
  addsSpells: Array<{ name: string; minLevel: number; prepared: boolean }>;
  breathWeaponType: string | null;
  subraces?: RaceDefinition[];
  subraceLabel?: string;
  /** Fixed ability score increases (2014 races; 2024 species have none, backgrounds carry them). */
  abilityIncreases?: Partial<Record<AbilityField, number>>;
  /** Increases the player picks: `count` different abilities, not among `exclude`, each by `amount`. */
  abilityIncreaseChoice?: { count: number; amount: number; exclude: AbilityField[] };
  [extra: string]: unknown;
}

const T = (name: string, desc: string): RaceTrait => ({ name, desc, category: 'specialAbility' });
const A = (name: string, desc: string): RaceTrait => ({ name, desc, category: 'action' });
const B = (name: string, desc: string): RaceTrait => ({ name, desc, category: 'bonusAction' });
const R = (name: string, desc: string): RaceTrait => ({ name, desc, category: 'reaction' });

export type RaceInput = Partial<RaceDefinition> & Pick<RaceDefinition, 'id' | 'name' | 'traits'>;

/** A race with nothing set beyond what `input` names. */
export function race(input: RaceInput): RaceDefinition {
  return {
    setsSize: null,
    sizeChoices: null,
    setsSpeed: null,
    setsSenses: [],
    addsResistances: [],
    addsLanguages: [],
    addsSpells: [],
    breathWeaponType: null,
    ...input,
  };
}

function top(edition: RaceEdition, input: RaceInput): RaceDefinition {
  return race({ edition, creature_type: 'Humanoid', ...input, subraces: input.subraces ?? [] });
}

const spells = (...list: Array<[string, number]>) => list.map(([name, minLevel]) => ({ name, minLevel, prepared: true }));
const darkvision = (range: number): SenseEntry[] => [{ type: 'darkvision', range }];

// ---- 2014 ----

const DARKVISION_2014 = (why: string) =>
  T('Darkvision', `${why} you have superior vision in dark and dim conditions. You can see in dim light within 60 feet of you as if it were bright light, and in darkness as if it were dim light. You can't discern color in darkness, only shades of gray.`);
const FEY_ANCESTRY_2014 = T('Fey Ancestry', "You have advantage on saving throws against being charmed, and magic can't put you to sleep.");

const RACES_2014: RaceDefinition[] = [
  top('srd2014', {
    id: 'dragonborn-2014', name: 'Dragonborn', setsSize: 'Medium', setsSpeed: 30, addsLanguages: ['Common', 'Draconic'],
    abilityIncreases: { strength: 2, charisma: 1 },
    traits: [
      T('Draconic Ancestry', 'You have draconic ancestry. Choose one type of dragon from the Draconic Ancestry table. Your breath weapon and damage resistance are determined by the dragon type.'),
      T('Breath Weapon', "You can use your action to exhale destructive energy. Your draconic ancestry determines the size, shape, and damage type of the exhalation. When you use your breath weapon, each creature in the area of the exhalation must make a saving throw, the type of which is determined by your draconic ancestry. The DC for this saving throw equals 8 + your Constitution modifier + your proficiency bonus. A creature takes 2d6 damage on a failed save, and half as much damage on a successful one. The damage increases to 3d6 at 6th level, 4d6 at 11th level, and 5d6 at 16th level. After you use your breath weapon, you can't use it again until you complete a short or long rest."),
      T('Damage Resistance', 'You have resistance to the damage type associated with your draconic ancestry.'),
    ],
  }),
  top('srd2014', {
    id: 'dwarf-2014', name: 'Dwarf', setsSize: 'Medium', setsSpeed: 25, setsSenses: darkvision(60), addsResistances: ['poison'],
    addsLanguages: ['Common', 'Dwarvish'], abilityIncreases: { constitution: 2 },
    traits: [
      DARKVISION_2014('Accustomed to life underground,'),
      T('Dwarven Resilience', 'You have advantage on saving throws against poison, and you have resistance against poison damage.'),
      T('Dwarven Combat Training', 'You have proficiency with the battleaxe, handaxe, light hammer, and warhammer.'),
      T('Tool Proficiency', "You gain proficiency with the artisan's tools of your choice: smith's tools, brewer's supplies, or mason's tools."),
      T('Stonecunning', 'Whenever you make an Intelligence (History) check related to the origin of stonework, you are considered proficient in the History skill and add double your proficiency bonus to the check, instead of your normal proficiency bonus.'),
    ],
    subraces: [race({
      id: 'hill-dwarf-2014', name: 'Hill Dwarf', abilityIncreases: { wisdom: 1 },
      traits: [T('Dwarven Toughness', 'Your hit point maximum increases by 1, and it increases by 1 every time you gain a level.')],
    })],
  }),
  top('srd2014', {
    id: 'elf-2014', name: 'Elf', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(60), addsLanguages: ['Common', 'Elvish'],
    abilityIncreases: { dexterity: 2 },
    traits: [
      DARKVISION_2014('Accustomed to twilit forests and the night sky,'),
      T('Keen Senses', 'You have proficiency in the Perception skill.'),
      FEY_ANCESTRY_2014,
      T('Trance', "Elves don't need to sleep. Instead, they meditate deeply, remaining semiconscious, for 4 hours a day. While meditating, you can dream after a fashion; such dreams are actually mental exercises that have become reflexive through years of practice. After resting in this way, you gain the same benefit that a human does from 8 hours of sleep."),
    ],
    subraces: [race({
      id: 'high-elf-2014', name: 'High Elf', abilityIncreases: { intelligence: 1 },
      traits: [
        T('Elf Weapon Training', 'You have proficiency with the longsword, shortsword, shortbow, and longbow.'),
        T('Cantrip', 'You know one cantrip of your choice from the wizard spell list. Intelligence is your spellcasting ability for it.'),
        T('Extra Language', 'You can speak, read, and write one extra language of your choice.'),
      ],
    })],
  }),
  top('srd2014', {
    id: 'gnome-2014', name: 'Gnome', setsSize: 'Small', setsSpeed: 25, setsSenses: darkvision(60), addsLanguages: ['Common', 'Gnomish'],
    abilityIncreases: { intelligence: 2 },
    traits: [
      DARKVISION_2014('Accustomed to life underground,'),
      T('Gnome Cunning', 'You have advantage on all Intelligence, Wisdom, and Charisma saving throws against magic.'),
    ],
    subraces: [race({
      id: 'rock-gnome-2014', name: 'Rock Gnome', abilityIncreases: { constitution: 1 },
      traits: [
        T("Artificer's Lore", 'Whenever you make an Intelligence (History) check related to magic items, alchemical objects, or technological devices, you can add twice your proficiency bonus, instead of any proficiency bonus you normally apply.'),
        T('Tinker', "You have proficiency with artisan's tools (tinker's tools). Using those tools, you can spend 1 hour and 10 gp worth of materials to construct a Tiny clockwork device (AC 5, 1 hp). The device ceases to function after 24 hours (unless you spend 1 hour repairing it to keep the device functioning), or when you use your action to dismantle it; at that time, you can reclaim the materials used to create it. You can have up to three such devices active at a time. When you create a device, choose one of the following options: Clockwork Toy, Fire Starter, or Music Box."),
      ],
    })],
  }),
  top('srd2014', {
    id: 'half-elf-2014', name: 'Half Elf', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(60),
    abilityIncreases: { charisma: 2 }, abilityIncreaseChoice: { count: 2, amount: 1, exclude: ['charisma'] },
    addsLanguages: ['Common', 'Elvish', 'and one extra language of your choice'],
    traits: [
      DARKVISION_2014('Thanks to your elf blood,'),
      FEY_ANCESTRY_2014,
      T('Skill Versatility', 'You gain proficiency in two skills of your choice.'),
    ],
  }),
  top('srd2014', {
    id: 'half-orc-2014', name: 'Half Orc', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(60), addsLanguages: ['Common', 'Orc'],
    abilityIncreases: { strength: 2, constitution: 1 },
    traits: [
      DARKVISION_2014('Thanks to your orc blood,'),
      T('Menacing', 'You gain proficiency in the Intimidation skill.'),
      T('Relentless Endurance', "When you are reduced to 0 hit points but not killed outright, you can drop to 1 hit point instead. You can't use this feature again until you finish a long rest."),
      T('Savage Attacks', "When you score a critical hit with a melee weapon attack, you can roll one of the weapon's damage dice one additional time and add it to the extra damage of the critical hit."),
    ],
  }),
  top('srd2014', {
    id: 'halfling-2014', name: 'Halfling', setsSize: 'Small', setsSpeed: 25, addsLanguages: ['Common', 'Halfling'],
    abilityIncreases: { dexterity: 2 },
    traits: [
      T('Lucky', 'When you roll a 1 on the d20 for an attack roll, ability check, or saving throw, you can reroll the die and must use the new roll.'),
      T('Brave', 'You have advantage on saving throws against being frightened.'),
      T('Halfling Nimbleness', 'You can move through the space of any creature that is of a size larger than yours.'),
    ],
    subraces: [
      race({
        id: 'lightfoot-2014', name: 'Lightfoot Halfling', abilityIncreases: { charisma: 1 },
        traits: [T('Naturally Stealthy', 'You can attempt to hide even when you are obscured only by a creature that is at least one size larger than you.')],
      }),
      race({
        id: 'stoor-halfling-2014', name: 'Stoor Halfling', addsResistances: ['poison'],
        traits: [T('Stoor Hardiness', 'You have advantage on saving throws against poison, and you have resistance against poison damage.')],
      }),
    ],
  }),
  top('srd2014', {
    id: 'human-2014', name: 'Human', setsSize: 'Medium', setsSpeed: 30, addsLanguages: ['Common', 'one extra language of your choice'], traits: [],
    abilityIncreases: { strength: 1, dexterity: 1, constitution: 1, intelligence: 1, wisdom: 1, charisma: 1 },
  }),
  top('srd2014', {
    id: 'tiefling-2014', name: 'Tiefling', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(60), addsResistances: ['fire'],
    addsLanguages: ['Common', 'Infernal'], abilityIncreases: { intelligence: 1, charisma: 2 },
    addsSpells: spells(['Thaumaturgy', 1], ['Hellish Rebuke', 3], ['Darkness', 5]),
    traits: [
      DARKVISION_2014('Thanks to your infernal heritage,'),
      T('Hellish Resistance', 'You have resistance to fire damage.'),
      T('Infernal Legacy', 'You know the thaumaturgy cantrip. When you reach 3rd level, you can cast the hellish rebuke spell as a 2nd-level spell once with this trait and regain the ability to do so when you finish a long rest. When you reach 5th level, you can cast the darkness spell once with this trait and regain the ability to do so when you finish a long rest. Charisma is your spellcasting ability for these spells.'),
    ],
  }),
];

// ---- 2024 ----

const HUMANOID = T('Creature Type', 'You are a Humanoid.');
const DARKVISION = (range: number) => T('Darkvision', `You have Darkvision with a range of ${range} feet.`);

function ancestry(color: string, type: string): RaceDefinition {
  return race({
    id: `dragonborn-${color.toLowerCase()}-2024`,
    name: `${color} Dragonborn`,
    addsResistances: [type.toLowerCase()],
    breathWeaponType: type,
    traits: [
      T('Damage Resistance', `You have Resistance to ${type} damage.`),
      T('Breath Weapon Type', `Your Breath Weapon deals ${type} damage.`),
    ],
  });
}

function legacySpells(kind: string, cantrip: string, third: string, fifth: string): RaceTrait {
  return T(`${kind} Spells`, `You know the ${cantrip} cantrip. At character level 3 you learn ${third}, and at character level 5 ${fifth}. You always have these spells prepared; you can cast each of the leveled spells once without a spell slot, regaining that use when you finish a Long Rest, and you can also cast them using any spell slots you have of the appropriate level.`);
}

const RACES_2024: RaceDefinition[] = [
  top('srd2024', {
    id: 'aasimar-2024', name: 'Aasimar', sizeChoices: ['Medium', 'Small'], setsSpeed: 30, setsSenses: darkvision(60),
    addsResistances: ['necrotic', 'radiant'], addsLanguages: ['Common'], addsSpells: spells(['Light', 1]),
    traits: [
      HUMANOID,
      T('Celestial Resistance', 'You have Resistance to Necrotic damage and Radiant damage.'),
      DARKVISION(60),
      A('Healing Hands', "As a Magic action, you touch a creature and roll a number of d4s equal to your Proficiency Bonus. The creature regains a number of Hit Points equal to the total rolled. Once you use this trait, you can't use it again until you finish a Long Rest."),
      T('Light Bearer', 'You know the Light cantrip. Charisma is your spellcasting ability for it.'),
      B('Celestial Revelation', "When you reach character level 3, you can transform as a Bonus Action using one of the options below (choose the option each time you transform). The transformation lasts for 1 minute or until you end it (no action required). Once you transform, you can't do so again until you finish a Long Rest. Once on each of your turns, you can deal extra damage to one target when you deal damage to it with an attack or a spell. The extra damage equals your Proficiency Bonus, and the extra damage's type is either Necrotic or Radiant; choose the type when you deal the damage."),
      T('Heavenly Wings (Revelation)', 'Two spectral wings sprout from your back temporarily. Until the transformation ends, you have a Fly Speed equal to your Speed.'),
      T('Inner Radiance (Revelation)', 'Searing light temporarily radiates from your eyes and mouth. For the duration, you shed Bright Light in a 10-foot radius and Dim Light for an additional 10 feet, and at the end of each of your turns, each creature within 10 feet of you takes Radiant damage equal to your Proficiency Bonus.'),
      T('Necrotic Shroud (Revelation)', 'Your eyes temporarily turn into pools of darkness, and flightless wings sprout from your back. Creatures other than your allies within 10 feet of you must succeed on a Charisma saving throw (DC 8 plus your Charisma modifier and Proficiency Bonus) or have the Frightened condition until the end of your next turn.'),
    ],
  }),
  top('srd2024', {
    id: 'dragonborn-2024', name: 'Dragonborn', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(60),
    addsLanguages: ['Common', 'Draconic'], subraceLabel: 'Ancestry',
    traits: [
      HUMANOID,
      T('Draconic Ancestry', 'Your lineage stems from a dragon progenitor. Choose the kind of dragon from the Draconic Ancestors table. Your choice affects your Breath Weapon and Damage Resistance traits as well as your appearance.'),
      A('Breath Weapon', 'When you take the Attack action on your turn, you can replace one of your attacks with an exhalation of magical energy in either a 15-foot Cone or a 30-foot Line that is 5 feet wide (choose the shape each time). Each creature in that area must make a Dexterity saving throw (DC 8 plus your Constitution modifier and Proficiency Bonus). On a failed save, a creature takes 1d10 damage of the type associated with your Draconic Ancestry. On a successful save, a creature takes half as much damage. This damage increases by 1d10 when you reach character levels 5 (2d10), 11 (3d10), and 17 (4d10). You can use this Breath Weapon a number of times equal to your Proficiency Bonus, and you regain all expended uses when you finish a Long Rest.'),
      DARKVISION(60),
      B('Draconic Flight', "When you reach character level 5, you can channel draconic magic to give yourself temporary flight. As a Bonus Action, you sprout spectral wings on your back that last for 10 minutes or until you retract the wings (no action required) or have the Incapacitated condition. During that time, you have a Fly Speed equal to your Speed. Your wings appear to be made of the same energy as your Breath Weapon. Once you use this trait, you can't use it again until you finish a Long Rest."),
    ],
    subraces: [
      ancestry('Black', 'Acid'), ancestry('Blue', 'Lightning'), ancestry('Brass', 'Fire'), ancestry('Bronze', 'Lightning'),
      ancestry('Copper', 'Acid'), ancestry('Gold', 'Fire'), ancestry('Green', 'Poison'), ancestry('Red', 'Fire'),
      ancestry('Silver', 'Cold'), ancestry('White', 'Cold'),
    ],
  }),
  top('srd2024', {
    id: 'dwarf-2024', name: 'Dwarf', setsSize: 'Medium', setsSpeed: 30,
    // Tremorsense only for the 10 minutes of a Stonecunning use, so it is no standing sense.
    setsSenses: darkvision(120),
    addsResistances: ['poison'], addsLanguages: ['Common', 'Dwarvish'],
    traits: [
      HUMANOID,
      DARKVISION(120),
      T('Dwarven Resilience', 'You have Resistance to Poison damage. You also have Advantage on saving throws you make to avoid or end the Poisoned condition.'),
      T('Dwarven Toughness', 'Your Hit Point maximum increases by 1, and it increases by 1 again whenever you gain a level.'),
      B('Stonecunning', 'As a Bonus Action, you gain Tremorsense with a range of 60 feet for 10 minutes. You must be on a stone surface or touching a stone surface to use this Tremorsense. The stone can be natural or worked. You can use this Bonus Action a number of times equal to your Proficiency Bonus, and you regain all expended uses when you finish a Long Rest.'),
    ],
  }),
  top('srd2024', {
    id: 'elf-2024', name: 'Elf', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(60),
    addsLanguages: ['Common', 'Elvish'], subraceLabel: 'Lineage',
    traits: [
      HUMANOID,
      DARKVISION(60),
      T('Elven Lineage', 'You are part of a lineage that grants you supernatural abilities. Choose a lineage from the Elven Lineages table. You gain the level 1 benefit of that lineage. When you reach character levels 3 and 5, you learn a higher-level spell, as shown on the table. You always have that spell prepared. You can cast it once without a spell slot, and you regain the ability to cast it in that way when you finish a Long Rest. You can also cast the spell using any spell slots you have of the appropriate level. Intelligence, Wisdom, or Charisma is your spellcasting ability for the spells you cast with this trait (choose the ability when you select the lineage).'),
      T('Fey Ancestry', 'You have Advantage on saving throws you make to avoid or end the Charmed condition.'),
      T('Keen Senses', 'You have proficiency in the Insight, Perception, or Survival skill.'),
      T('Trance', "You don't need to sleep, and magic can't put you to sleep. You can finish a Long Rest in 4 hours if you spend those hours in a trancelike meditation, during which you retain consciousness."),
    ],
    subraces: [
      race({
        id: 'elf-drow-2024', name: 'Drow', setsSenses: darkvision(120),
        addsSpells: spells(['Dancing Lights', 1], ['Faerie Fire', 3], ['Darkness', 5]),
        traits: [
          legacySpells('Lineage', 'Dancing Lights', 'Faerie Fire', 'Darkness'),
          T('Superior Darkvision', 'The range of your Darkvision increases to 120 feet.'),
        ],
      }),
      race({
        id: 'elf-high-2024', name: 'High Elf', addsSpells: spells(['Prestidigitation', 1], ['Detect Magic', 3], ['Misty Step', 5]),
        traits: [
          legacySpells('Lineage', 'Prestidigitation', 'Detect Magic', 'Misty Step'),
          T('Cantrip Choice', 'Whenever you finish a Long Rest, you can replace the Prestidigitation cantrip with a different cantrip from the Wizard spell list.'),
        ],
      }),
      race({
        id: 'elf-wood-2024', name: 'Wood Elf', setsSpeed: 35,
        addsSpells: spells(['Druidcraft', 1], ['Longstrider', 3], ['Pass Without Trace', 5]),
        traits: [
          legacySpells('Lineage', 'Druidcraft', 'Longstrider', 'Pass Without Trace'),
          T('Fleet of Foot', 'Your Speed increases to 35 feet.'),
        ],
      }),
    ],
  }),
  top('srd2024', {
    id: 'gnome-2024', name: 'Gnome', setsSize: 'Small', setsSpeed: 30, setsSenses: darkvision(60),
    addsLanguages: ['Common', 'Gnomish'], subraceLabel: 'Lineage',
    traits: [
      HUMANOID,
      DARKVISION(60),
      T('Gnomish Cunning', 'You have Advantage on Intelligence, Wisdom, and Charisma saving throws.'),
      T('Gnomish Lineage', 'You are part of a lineage that grants you supernatural abilities. Choose one of the lineage options; whichever one you choose, Intelligence, Wisdom, or Charisma is your spellcasting ability for the spells you cast with this trait (choose the ability when you select the lineage).'),
    ],
    subraces: [
      race({
        id: 'gnome-forest-2024', name: 'Forest Gnome', addsSpells: spells(['Minor Illusion', 1], ['Speak with Animals', 1]),
        traits: [
          T('Minor Illusion (Cantrip)', 'You know the Minor Illusion cantrip.'),
          T('Speak with Small Beasts', 'You always have the Speak with Animals spell prepared. You can cast it without a spell slot a number of times equal to your Proficiency Bonus, and you regain all expended uses when you finish a Long Rest. You can also use any spell slots you have to cast the spell.'),
        ],
      }),
      race({
        id: 'gnome-rock-2024', name: 'Rock Gnome', addsSpells: spells(['Mending', 1], ['Prestidigitation', 1]),
        traits: [
          T("Artificer's Lore", 'You know the Mending and Prestidigitation cantrips.'),
          T('Tinker', 'You can spend 10 minutes casting Prestidigitation to create a Tiny clockwork device (AC 5, 1 HP), such as a toy, fire starter, or music box. When you create the device, you determine its function by choosing one effect from Prestidigitation; the device produces that effect whenever you or another creature takes a Bonus Action to activate it with a touch. You can have three such devices in existence at a time, and each falls apart 8 hours after its creation or when you dismantle it with a touch as a Utilize action.'),
        ],
      }),
    ],
  }),
  top('srd2024', {
    id: 'goliath-2024', name: 'Goliath', setsSize: 'Medium', setsSpeed: 35, addsLanguages: ['Common', 'Giant'],
    subraceLabel: 'Ancestry',
    traits: [
      HUMANOID,
      T('Giant Ancestry', 'You are descended from Giants. Choose one of the giant ancestry benefits—a supernatural boon from your ancestry; you can use the chosen benefit a number of times equal to your Proficiency Bonus, and you regain all expended uses when you finish a Long Rest.'),
      B('Large Form', "Starting at character level 5, you can change your size to Large as a Bonus Action if you're in a big enough space. This transformation lasts for 10 minutes or until you end it (no action required). For that duration, you have Advantage on Strength checks, and your Speed increases by 10 feet. Once you use this trait, you can't use it again until you finish a Long Rest."),
      T('Powerful Build', 'You have Advantage on any ability check you make to end the Grappled condition. You also count as one size larger when determining your carrying capacity.'),
    ],
    subraces: [
      race({ id: 'goliath-cloud-2024', name: 'Cloud Giant', traits: [B("Cloud's Jaunt", 'As a Bonus Action, you magically teleport up to 30 feet to an unoccupied space you can see.')] }),
      race({ id: 'goliath-fire-2024', name: 'Fire Giant', traits: [T("Fire's Burn", 'When you hit a target with an attack roll and deal damage to it, you can also deal 1d10 Fire damage to that target.')] }),
      race({ id: 'goliath-frost-2024', name: 'Frost Giant', traits: [T("Frost's Chill", 'When you hit a target with an attack roll and deal damage to it, you can also deal 1d6 Cold damage to that target and reduce its Speed by 10 feet until the start of your next turn.')] }),
      race({ id: 'goliath-hill-2024', name: 'Hill Giant', traits: [T("Hill's Tumble", 'When you hit a Large or smaller creature with an attack roll and deal damage to it, you can give that target the Prone condition.')] }),
      race({ id: 'goliath-stone-2024', name: 'Stone Giant', traits: [R("Stone's Endurance", 'When you take damage, you can take a Reaction to roll 1d12. Add your Constitution modifier to the number rolled and reduce the damage by that total.')] }),
      race({ id: 'goliath-storm-2024', name: 'Storm Giant', traits: [R("Storm's Thunder", 'When you take damage from a creature within 60 feet of you, you can take a Reaction to deal 1d8 Thunder damage to that creature.')] }),
    ],
  }),
  top('srd2024', {
    id: 'halfling-2024', name: 'Halfling', setsSize: 'Small', setsSpeed: 30, addsLanguages: ['Common', 'Halfling'],
    traits: [
      HUMANOID,
      T('Brave', 'You have Advantage on saving throws you make to avoid or end the Frightened condition.'),
      T('Halfling Nimbleness', "You can move through the space of any creature that is a size larger than you, but you can't stop in the same space."),
      T('Luck', 'When you roll a 1 on the d20 of a D20 Test, you can reroll the die, and you must use the new roll.'),
      T('Naturally Stealthy', 'You can take the Hide action even when you are obscured only by a creature that is at least one size larger than you.'),
    ],
  }),
  top('srd2024', {
    id: 'human-2024', name: 'Human', sizeChoices: ['Medium', 'Small'], setsSpeed: 30, addsLanguages: ['Common'],
    traits: [
      HUMANOID,
      T('Resourceful', 'You gain Heroic Inspiration whenever you finish a Long Rest.'),
      T('Skillful', 'You gain proficiency in one skill of your choice.'),
      T('Versatile', 'You gain an Origin feat of your choice. Skilled is recommended.'),
    ],
  }),
  top('srd2024', {
    id: 'orc-2024', name: 'Orc', setsSize: 'Medium', setsSpeed: 30, setsSenses: darkvision(120), addsLanguages: ['Common', 'Orc'],
    traits: [
      HUMANOID,
      B('Adrenaline Rush', 'You can take the Dash action as a Bonus Action. When you do so, you gain a number of Temporary Hit Points equal to your Proficiency Bonus. You can use this trait a number of times equal to your Proficiency Bonus, and you regain all expended uses when you finish a Short or Long Rest.'),
      DARKVISION(120),
      T('Relentless Endurance', "When you are reduced to 0 Hit Points but not killed outright, you can drop to 1 Hit Point instead. Once you use this trait, you can't do so again until you finish a Long Rest."),
    ],
  }),
  top('srd2024', {
    id: 'tiefling-2024', name: 'Tiefling', sizeChoices: ['Medium', 'Small'], setsSpeed: 30, setsSenses: darkvision(60),
    addsSpells: spells(['Thaumaturgy', 1]), subraceLabel: 'Legacy',
    traits: [
      HUMANOID,
      DARKVISION(60),
      T('Fiendish Legacy', 'You are the recipient of a legacy that grants you supernatural abilities. Choose a legacy from the Fiendish Legacies table. You gain the level 1 benefit of the chosen legacy. When you reach character levels 3 and 5, you learn a higher-level spell, as shown on the table. You always have that spell prepared. You can cast it once without a spell slot, and you regain the ability to cast it in that way when you finish a Long Rest. You can also cast the spell using any spell slots you have of the appropriate level. Intelligence, Wisdom, or Charisma is your spellcasting ability for the spells you cast with this trait (choose the ability when you select the legacy).'),
      T('Otherworldly Presence', 'You know the Thaumaturgy cantrip. When you cast it with this trait, the spell uses the same spellcasting ability you use for your Fiendish Legacy trait.'),
    ],
    subraces: [
      race({
        id: 'tiefling-abyssal-2024', name: 'Abyssal Legacy', addsResistances: ['poison'],
        addsSpells: spells(['Poison Spray', 1], ['Ray of Sickness', 3], ['Hold Person', 5]),
        traits: [legacySpells('Legacy', 'Poison Spray', 'Ray of Sickness', 'Hold Person'), T('Damage Resistance', 'You have Resistance to Poison damage.')],
      }),
      race({
        id: 'tiefling-chthonic-2024', name: 'Chthonic Legacy', addsResistances: ['necrotic'],
        addsSpells: spells(['Chill Touch', 1], ['False Life', 3], ['Ray of Enfeeblement', 5]),
        traits: [legacySpells('Legacy', 'Chill Touch', 'False Life', 'Ray of Enfeeblement'), T('Damage Resistance', 'You have Resistance to Necrotic damage.')],
      }),
      race({
        id: 'tiefling-infernal-2024', name: 'Infernal Legacy', addsResistances: ['fire'],
        addsSpells: spells(['Fire Bolt', 1], ['Hellish Rebuke', 3], ['Darkness', 5]),
        traits: [legacySpells('Legacy', 'Fire Bolt', 'Hellish Rebuke', 'Darkness'), T('Damage Resistance', 'You have Resistance to Fire damage.')],
      }),
    ],
  }),
];

/** Top-level built-in races of both editions, each with its sub-races. */
export const RACES: readonly RaceDefinition[] = [...RACES_2014, ...RACES_2024];

/** The distinct creature types of an edition's top-level races, sorted. */
export function raceCreatureTypes(edition: RaceEdition, races: readonly RaceDefinition[] = RACES): string[] {
  const types = new Set(races.filter((r) => r.edition === edition).map((r) => r.creature_type ?? 'Humanoid'));
  return [...types].sort((a, b) => a.localeCompare(b));
}

/** Top-level races of an edition and creature type, sorted by name. */
export function racesOf(edition: RaceEdition, creatureType: string, races: readonly RaceDefinition[] = RACES): RaceDefinition[] {
  return races
    .filter((r) => r.edition === edition && (r.creature_type ?? 'Humanoid') === creatureType)
    .sort((a, b) => a.name.localeCompare(b.name));
}

/** A built-in race or sub-race by id. */
export function raceById(id: string): RaceDefinition | undefined {
  for (const r of RACES) {
    if (r.id === id) return r;
    const sub = r.subraces?.find((s) => s.id === id);
    if (sub) return sub;
  }
  return undefined;
}

const applicable = (trait: RaceTrait) => trait.category !== undefined && trait.category !== 'property';

/**
 * The senses a race with its sub-race grants, one per type: a sub-race's
 * longer range replaces the race's (the Drow's Darkvision of 120 feet).
 */
export function raceSenses(race: RaceDefinition, subrace?: RaceDefinition): SenseEntry[] {
  const senses: SenseEntry[] = [];
  for (const sense of [...race.setsSenses, ...(subrace?.setsSenses ?? [])]) {
    const at = senses.findIndex((s) => s.type === sense.type);
    if (at < 0) senses.push({ ...sense });
    else if ((sense.range ?? 0) > (senses[at]!.range ?? 0)) senses[at] = { ...sense };
  }
  return senses;
}

/** The fixed ability score increases of a race and its sub-race, added together. */
export function raceAbilityIncreases(race: RaceDefinition, subrace?: RaceDefinition): Partial<Record<AbilityField, number>> {
  const total: Partial<Record<AbilityField, number>> = {};
  for (const source of [race.abilityIncreases, subrace?.abilityIncreases]) {
    for (const [field, amount] of Object.entries(source ?? {}) as Array<[AbilityField, number]>) total[field] = (total[field] ?? 0) + amount;
  }
  return total;
}

/** The race's traits then the sub-race's, without traits that are never applied. */
export function raceTraitPreview(race: RaceDefinition, subrace?: RaceDefinition): RaceTrait[] {
  return [...race.traits, ...(subrace?.traits ?? [])].filter(applicable);
}
