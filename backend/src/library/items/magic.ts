// The SRD magic items. Most items read the same under both rule sets, so each
// is written once and marked where the 2024 rules name, rate or word it
// differently, or where it belongs to one rule set only.
import type { ItemEdition, ItemRarity, ItemRecord } from '../../../../frontend/protocol/items';
import { itemRecord } from './record';

/** false: no attunement; true: anyone may attune; text: who may, such as "by a wizard". */
type Attunement = boolean | string;

interface MagicExtras {
  /** Only in this rule set. */
  only?: ItemEdition;
  name2024?: string;
  rarity2024?: ItemRarity;
  attunement2024?: Attunement;
  description2024?: string;
  acBonus?: number;
  attackBonus?: number;
  cost?: string;
  cost2024?: string;
  weight?: number;
  weight2024?: number;
}

interface MagicRow extends MagicExtras {
  name: string;
  rarity: ItemRarity;
  attunement: Attunement;
  description: string;
}

const C: ItemRarity = 'common';
const U: ItemRarity = 'uncommon';
const R: ItemRarity = 'rare';
const VR: ItemRarity = 'very rare';
const L: ItemRarity = 'legendary';
const ART: ItemRarity = 'artifact';

const m = (name: string, rarity: ItemRarity, attunement: Attunement, description: string, extras: MagicExtras = {}): MagicRow => ({
  name, rarity, attunement, description, ...extras,
});

const CASTER = 'by a spellcaster';
const ARCANE_CASTER = 'by a sorcerer, warlock, or wizard';
const STAFF_CASTER = 'by a druid, sorcerer, warlock, or wizard';
const WIDE_CASTER = 'by a bard, cleric, druid, sorcerer, warlock, or wizard';

// One entry per bonus, not one per weapon or armour: thirty-odd "+1 Longsword"
// style copies of each bonus would bury the rest of the browser, and the
// base item is named when the DM hands the item out.
const plus = (base: string, rarities: [ItemRarity, ItemRarity, ItemRarity], text: (n: number) => string, bonus: 'ac' | 'attack') =>
  rarities.map((rarity, i) => {
    const n = i + 1;
    return m(`${base}, +${n}`, rarity, false, text(n), {
      name2024: `+${n} ${base}`,
      ...(bonus === 'ac' ? { acBonus: n } : { attackBonus: n }),
    });
  });

const giantStrength = (giant: string, score: number, beltRarity: ItemRarity, potionRarity: ItemRarity) => [
  m(`Belt of ${giant} Giant Strength`, beltRarity, true, `While wearing this belt, your Strength score is ${score}. It has no effect if your Strength is already equal to or greater than ${score}.`),
  m(`Potion of ${giant} Giant Strength`, potionRarity, false, `When you drink this potion, your Strength score becomes ${score} for 1 hour. It has no effect if your Strength is already equal to or greater than ${score}.`),
];

const spellScrolls: [string, string, ItemRarity, number, number, string?][] = [
  ['Cantrip', 'Cantrip', C, 13, 5, '30 gp'],
  ['1st Level', 'Level 1', C, 13, 5, '50 gp'],
  ['2nd Level', 'Level 2', U, 13, 5],
  ['3rd Level', 'Level 3', U, 15, 7],
  ['4th Level', 'Level 4', R, 15, 7],
  ['5th Level', 'Level 5', R, 17, 9],
  ['6th Level', 'Level 6', VR, 17, 9],
  ['7th Level', 'Level 7', VR, 18, 10],
  ['8th Level', 'Level 8', VR, 18, 10],
  ['9th Level', 'Level 9', L, 19, 11],
];

// kind | rarity | effect | the 2024 effect where it differs
const ioun: [string, ItemRarity, string, string?][] = [
  ['Absorption', VR, 'As a reaction, cancel a spell of 4th level or lower that targets only you; the stone absorbs up to 20 levels of spells.',
    'As a reaction, cancel a spell of level 4 or lower cast by a creature you can see; the stone burns out after canceling 20 levels of spells.'],
  ['Agility', VR, 'Your Dexterity score increases by 2, to a maximum of 20.'],
  ['Awareness', R, 'You cannot be surprised while it orbits your head.', 'You have advantage on initiative rolls and Wisdom (Perception) checks.'],
  ['Fortitude', VR, 'Your Constitution score increases by 2, to a maximum of 20.'],
  ['Greater Absorption', L, 'As a reaction, cancel a spell of 8th level or lower that targets only you; the stone absorbs up to 50 levels of spells.',
    'As a reaction, cancel a spell of level 8 or lower cast by a creature you can see; the stone burns out after canceling 20 levels of spells.'],
  ['Insight', VR, 'Your Wisdom score increases by 2, to a maximum of 20.'],
  ['Intellect', VR, 'Your Intelligence score increases by 2, to a maximum of 20.'],
  ['Leadership', VR, 'Your Charisma score increases by 2, to a maximum of 20.'],
  ['Mastery', L, 'Your proficiency bonus increases by 1.'],
  ['Protection', R, 'You gain a +1 bonus to AC.'],
  ['Regeneration', L, 'You regain 15 hit points at the end of each hour, provided you have at least 1 hit point.'],
  ['Reserve', R, 'Stores up to 3 levels of spells cast into it, which you can cast from it.', 'Stores up to 4 levels of spells cast into it, which you can cast from it.'],
  ['Strength', VR, 'Your Strength score increases by 2, to a maximum of 20.'],
  ['Sustenance', R, 'You do not need to eat or drink.'],
];

// metal | rarity | 2014 berserkers | 2024 spirits | who can blow it safely
const valhalla: [string, ItemRarity, string, number, string][] = [
  ['Silver', R, '2d4 + 2', 2, ''],
  ['Brass', R, '3d4 + 3', 3, 'proficiency with all simple weapons'],
  ['Bronze', VR, '4d4 + 4', 4, 'proficiency with medium armor'],
  ['Iron', L, '5d4 + 5', 5, 'proficiency with all martial weapons'],
];

const figurines: [string, ItemRarity, string][] = [
  ['Bronze Griffon', R, 'Becomes a griffon under your command for up to 6 hours; usable again after 5 days.'],
  ['Ebony Fly', R, 'Becomes a giant fly that can be ridden, for up to 12 hours; usable again after 2 days.'],
  ['Golden Lions', R, 'A pair of figurines that become lions for up to 1 hour; usable again after 7 days.'],
  ['Ivory Goats', R, 'Three goat figurines (travail, traveling and terror), each with its own powers.'],
  ['Marble Elephant', R, 'Becomes an elephant for up to 24 hours; usable again after 7 days.'],
  ['Obsidian Steed', VR, 'Becomes a nightmare for up to 24 hours; usable again after 5 days.'],
  ['Onyx Dog', R, 'Becomes a mastiff for up to 6 hours; usable again after 7 days.'],
  ['Serpentine Owl', R, 'Becomes a giant owl for up to 8 hours; usable again after 2 days.'],
  ['Silver Raven', U, 'Becomes a raven for up to 12 hours; usable again after 2 days.'],
];

const MAGIC: MagicRow[] = [
  ...plus('Armor', [R, VR, L], (n) => `You have a +${n} bonus to AC while wearing this armor.`, 'ac'),
  ...plus('Shield', [U, R, VR], (n) => `While holding this shield, you have a +${n} bonus to AC in addition to the shield's normal bonus.`, 'ac'),
  ...plus('Weapon', [U, R, VR], (n) => `You have a +${n} bonus to attack and damage rolls made with this magic weapon.`, 'attack'),
  ...plus('Ammunition', [U, R, VR], (n) => `You have a +${n} bonus to attack and damage rolls made with this magic ammunition; once it hits, it is no longer magical.`, 'attack'),
  m('Adamantine Armor', U, false, 'Armor (medium or heavy, but not hide) reinforced with adamantine. Any critical hit against you becomes a normal hit while you wear it.'),
  m('Amulet of Health', R, true, 'Your Constitution score is 19 while you wear this amulet. It has no effect if your Constitution is already 19 or higher.'),
  m('Amulet of Proof against Detection and Location', U, true, 'While wearing it, you are hidden from divination magic: you cannot be targeted by it or perceived through magical scrying sensors.'),
  m('Amulet of the Planes', VR, true, 'As an action, name a location you are familiar with on another plane and make a DC 15 Intelligence check; on a success you cast plane shift, on a failure you and those within 15 feet travel to a random destination.'),
  m('Animated Shield', VR, true, 'As a bonus action, the shield animates for 1 minute, guarding you as if you wielded it and leaving your hands free.'),
  m('Apparatus of the Crab', L, false, 'A sealed iron barrel that holds two Medium or smaller creatures and becomes a crab-like vehicle, with levers that make it walk, swim and attack with its claws. It has AC 20 and 200 hit points.'),
  m('Armor of Invulnerability', L, true, 'You have resistance to nonmagical damage while you wear this plate armor. As an action, you become immune to nonmagical damage for 10 minutes; this can be used again at the next dawn.'),
  m('Armor of Resistance', R, true, 'You have resistance to one type of damage, fixed when the armor is made, while you wear it.'),
  m('Armor of Vulnerability', R, true, 'Cursed. You have resistance to one of bludgeoning, piercing or slashing damage and vulnerability to the other two while you wear it.'),
  m('Arrow-Catching Shield', R, true, 'You gain a +2 bonus to AC against ranged attacks in addition to the shield\'s normal bonus, and can become the target of a ranged attack aimed at a creature within 5 feet of you.'),
  m('Arrow of Slaying', VR, false, 'Made to slay one kind of creature. A creature of that kind hit by it makes a DC 17 Constitution saving throw, taking an extra 6d10 piercing damage on a failure or half as much on a success. It then becomes nonmagical.', {
    name2024: 'Ammunition of Slaying',
    description2024: 'Made to slay one type of creature. A creature of that type damaged by it makes a DC 17 Constitution saving throw, taking an extra 6d10 force damage on a failure or half as much on a success. It then becomes nonmagical.',
  }),
  m('Bag of Beans', R, false, 'Holds 3d4 dry beans; a bean planted in soil or water produces a random, sometimes dangerous, magical effect a minute later.'),
  m('Bag of Devouring', VR, false, 'Looks like a bag of holding but is the feeding orifice of an extradimensional creature that may devour what is put inside.'),
  m('Bag of Holding', U, false, 'Its interior space holds up to 500 pounds, not exceeding a volume of 64 cubic feet. The bag weighs 15 pounds regardless of its contents. Placing it inside another extradimensional space destroys both and opens a gate to the Astral Plane.', {
    weight: 15,
    weight2024: 5,
    description2024: 'Its interior space holds up to 500 pounds, not exceeding a volume of 64 cubic feet. The bag weighs 5 pounds regardless of its contents. Placing it inside another extradimensional space destroys both and opens a gate to the Astral Plane.',
  }),
  m('Bag of Tricks', U, false, 'Pull out a fuzzy ball and throw it up to 20 feet: it becomes a random creature that acts on your commands. Three uses, regained at dawn.'),
  m('Bead of Force', R, false, 'Thrown up to 60 feet, it explodes in a 10-foot radius: each creature there makes a DC 15 Dexterity saving throw or takes 5d4 force damage, and a sphere of force encloses the area for 1 minute.'),
  m('Belt of Dwarvenkind', R, true, 'Your Constitution score increases by 2, to a maximum of 20; you gain darkvision out to 60 feet, resistance to poison damage, advantage on saving throws against poison and on Charisma (Persuasion) checks with dwarves, and can speak Dwarvish.'),
  ...giantStrength('Hill', 21, R, U),
  ...giantStrength('Stone', 23, VR, R),
  ...giantStrength('Frost', 23, VR, R),
  ...giantStrength('Fire', 25, VR, R),
  ...giantStrength('Cloud', 27, L, VR),
  ...giantStrength('Storm', 29, L, L),
  m('Berserker Axe', R, true, 'Cursed. You gain a +1 bonus to attack and damage rolls with this magic axe and your hit point maximum increases by 1 for each level you have; when damaged by a hostile creature you may go berserk.', { attackBonus: 1 }),
  m('Boots of Elvenkind', U, false, 'Your steps make no sound, and you have advantage on Dexterity (Stealth) checks that rely on moving silently.'),
  m('Boots of Levitation', R, true, 'You can cast levitate on yourself at will.'),
  m('Boots of Speed', R, true, 'As a bonus action, click the heels: your walking speed doubles and opportunity attacks against you have disadvantage, for up to 10 minutes in all, regained after a long rest.'),
  m('Boots of Striding and Springing', U, true, 'Your walking speed becomes 30 feet unless higher, is not reduced by encumbrance or armor, and you can jump three times the normal distance.'),
  m('Boots of the Winterlands', U, true, 'You have resistance to cold damage, ignore difficult terrain made of ice or snow, and can tolerate temperatures as low as −50 degrees Fahrenheit.'),
  m('Bowl of Commanding Water Elementals', R, false, 'While filled with water, as an action speak the command word to summon a water elemental, once per dawn.'),
  m('Bracers of Archery', U, true, 'You have proficiency with the longbow and shortbow and gain a +2 bonus to damage rolls on ranged attacks made with them.'),
  m('Bracers of Defense', R, true, 'While you wear no armor and use no shield, you gain a +2 bonus to AC.', { acBonus: 2 }),
  m('Brazier of Commanding Fire Elementals', R, false, 'While fire burns in it, as an action speak the command word to summon a fire elemental, once per dawn.'),
  m('Brooch of Shielding', U, true, 'You have resistance to force damage and immunity to the magic missile spell.'),
  m('Broom of Flying', U, false, 'Ridden, it has a flying speed of 50 feet. It carries up to 400 pounds, but its speed drops to 30 feet while carrying more than 200 pounds.'),
  m('Candle of Invocation', VR, true, 'Lit, it burns for 4 hours, shedding dim light in a 30-foot radius; creatures of its alignment there have advantage on attack rolls, saving throws and ability checks.'),
  m('Cape of the Mountebank', R, false, 'As an action, cast dimension door with it, vanishing in a cloud of smoke; usable again at the next dawn.'),
  m('Carpet of Flying', VR, false, 'Flies on command. By size: 3 × 5 ft carries 200 lb at 80 ft; 4 × 6 ft carries 400 lb at 60 ft; 5 × 7 ft carries 600 lb at 40 ft; 6 × 9 ft carries 800 lb at 30 ft. It can carry twice that weight at half speed.'),
  m('Censer of Controlling Air Elementals', R, false, 'While incense burns in it, as an action speak the command word to summon an air elemental, once per dawn.'),
  m('Chime of Opening', R, false, 'Struck and pointed at an object within 120 feet, it opens one lock or latch. It can be used ten times, then cracks.'),
  m('Circlet of Blasting', U, false, 'As an action, cast scorching ray with a +5 attack bonus; usable again at the next dawn.'),
  m('Cloak of Arachnida', VR, true, 'You have resistance to poison damage, a climbing speed equal to your walking speed, can move on webs and walls, and can cast web once per dawn.'),
  m('Cloak of Displacement', R, true, 'Creatures have disadvantage on attack rolls against you; the effect stops for the turn whenever you take damage.'),
  m('Cloak of Elvenkind', U, true, 'With the hood up, Wisdom (Perception) checks made to see you have disadvantage and you have advantage on Dexterity (Stealth) checks made to hide.'),
  m('Cloak of Protection', U, true, 'You gain a +1 bonus to AC and saving throws while you wear this cloak.', { acBonus: 1 }),
  m('Cloak of the Bat', R, true, 'You have advantage on Dexterity (Stealth) checks; in dim light or darkness you can fly at 40 feet, and you can turn into a bat once per dawn.'),
  m('Cloak of the Manta Ray', U, false, 'With the hood up, you can breathe underwater and have a swimming speed of 60 feet.'),
  m('Crystal Ball', VR, true, 'You can cast scrying (save DC 17) while touching it.'),
  m('Crystal Ball of Mind Reading', L, true, 'You can cast scrying (save DC 17) and, while scrying, detect thoughts (save DC 17) on creatures you see through the sensor.'),
  m('Crystal Ball of Telepathy', L, true, 'You can cast scrying (save DC 17) and, while scrying, communicate telepathically with creatures you see and cast suggestion on them.'),
  m('Crystal Ball of True Seeing', L, true, 'You can cast scrying (save DC 17) and have truesight out to 120 feet centred on the scrying sensor.'),
  m('Cube of Force', R, true, 'Has 36 charges, regaining 1d20 at dawn. Pressing a face spends charges to raise a barrier of force around you that keeps out gases, creatures, objects or spells.'),
  m('Cubic Gate', L, false, 'Has 3 charges, regaining 1d3 at dawn. Each face is keyed to a plane: spend a charge to cast gate or plane shift to that plane.'),
  m('Dagger of Venom', R, false, 'A +1 dagger. Once per dawn it can be coated in poison for 1 minute: a creature hit makes a DC 15 Constitution saving throw or takes 2d10 poison damage and is poisoned for 1 minute.', { attackBonus: 1 }),
  m('Dancing Sword', VR, true, 'As a bonus action, toss the sword into the air: it hovers and attacks on its own for up to four of your bonus actions before returning.'),
  m('Decanter of Endless Water', U, false, 'Speak a command word to pour fresh or salt water: a stream of 1 gallon, a fountain of 5 gallons, or a geyser of 30 gallons in a 30-foot line that can knock creatures prone.'),
  m('Deck of Illusions', U, false, 'A box of 34 cards; a card thrown up to 30 feet becomes the illusion of a creature until dispelled.'),
  m('Deck of Many Things', L, false, 'A deck of 13 or 22 cards; drawing a card unleashes a powerful, unpredictable magical effect.', { name2024: 'Mysterious Deck' }),
  m('Defender', L, true, 'A +3 sword. On each of your turns you can move some or all of the bonus from attack and damage rolls to your AC until your next turn.', { attackBonus: 3 }),
  m('Demon Armor', VR, true, 'Cursed plate armor: +1 bonus to AC, you understand Abyssal, and its gauntlets make your unarmed strikes magic weapons dealing 1d8 slashing damage with a +1 bonus to attack and damage rolls.', { acBonus: 1 }),
  m('Dimensional Shackles', R, false, 'Shackles that fit a Small to Large creature and stop it from moving by extradimensional travel, such as teleportation.'),
  m('Dragon Scale Mail', VR, true, 'You gain a +1 bonus to AC, advantage on saving throws against the Frightful Presence and breath weapons of dragons, and resistance to the damage type of the dragon it was made from.', { acBonus: 1 }),
  m('Dragon Slayer', R, false, 'You gain a +1 bonus to attack and damage rolls with this magic sword; against a dragon it deals an extra 3d6 damage of its type.', { attackBonus: 1 }),
  m('Dust of Disappearance', U, false, 'Thrown into the air, it makes you and each creature and object within 10 feet invisible for 2d4 minutes.'),
  m('Dust of Dryness', U, false, 'One pinch turns a 15-foot cube of water into a pellet; thrown at a creature made of water, it deals 10d6 necrotic damage (DC 13 Constitution saving throw for half).'),
  m('Dust of Sneezing and Choking', U, false, 'Looks like dust of disappearance; thrown into the air, each creature within 30 feet that breathes must succeed on a DC 15 Constitution saving throw or be unable to breathe and start sneezing uncontrollably.'),
  m('Dwarven Plate', VR, false, 'You gain a +2 bonus to AC while wearing this plate armor, and can reduce forced movement against you by up to 10 feet.', { acBonus: 2 }),
  m('Dwarven Thrower', VR, 'by a dwarf', 'A +3 warhammer with the thrown property (20/60) that flies back to your hand. A thrown hit deals an extra 1d8 damage, or 2d8 against a giant.', { attackBonus: 3 }),
  m('Efficient Quiver', U, false, 'Three compartments hold up to sixty arrows or bolts, up to eighteen javelins, and up to six long objects such as bows or quarterstaffs, weighing no more than an empty quiver.'),
  m('Efreeti Bottle', VR, false, 'Opening it releases an efreeti that may serve you, grant wishes or attack you.'),
  m('Elemental Gem', U, false, 'Breaking the gem summons an elemental of its kind (air, earth, fire or water) under your control; the gem is then no longer magical.'),
  m('Elven Chain', R, false, 'You gain a +1 bonus to AC while wearing this chain shirt, and count as proficient with it even without medium armor proficiency.', { acBonus: 1 }),
  m('Eversmoking Bottle', U, false, 'Opened, it pours out smoke that heavily obscures a 60-foot radius around the bottle while it stays open.'),
  m('Eyes of Charming', U, true, 'Has 3 charges, regained at dawn. Spend 1 to cast charm person (save DC 13) on a humanoid within 30 feet.'),
  m('Eyes of Minute Seeing', U, false, 'Advantage on Intelligence (Investigation) checks that rely on sight to search an area or study an object within 1 foot.'),
  m('Eyes of the Eagle', U, true, 'Advantage on Wisdom (Perception) checks that rely on sight; in clear visibility you can make out fine details of distant creatures and objects.'),
  m('Feather Token', R, false, 'A tiny feather that becomes an anchor, bird, fan, swan boat, tree or whip, each with its own single-use effect.'),
  ...figurines.map(([kind, rarity, text]) => m(`Figurine of Wondrous Power (${kind})`, rarity, false, text)),
  m('Flame Tongue', R, true, 'Speak the command word to set the blade aflame: it sheds bright light in a 40-foot radius and dim light for an additional 40 feet, and hits deal an extra 2d6 fire damage.'),
  m('Folding Boat', R, false, 'A small wooden box that unfolds on command into a 10-foot rowboat or a 24-foot ship, and folds back again.'),
  m('Frost Brand', VR, true, 'Hits deal an extra 1d6 cold damage and you have resistance to fire damage; in freezing temperatures the blade sheds light, and once per hour it can put out nonmagical flames within 30 feet.'),
  m('Gauntlets of Ogre Power', U, true, 'Your Strength score is 19 while you wear these gauntlets. They have no effect if your Strength is already 19 or higher.'),
  m('Gem of Brightness', U, false, 'Has 50 charges. Spend charges to make the gem shed light, fire a blinding beam at one creature (DC 15 Constitution saving throw), or flare in a 30-foot cone.'),
  m('Gem of Seeing', R, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to gain truesight out to 120 feet for 10 minutes when you peer through the gem.'),
  m('Giant Slayer', R, false, 'You gain a +1 bonus to attack and damage rolls with this magic weapon; against a giant it deals an extra 2d6 damage and the giant must succeed on a DC 15 Strength saving throw or fall prone.', { attackBonus: 1 }),
  m('Glamoured Studded Leather', R, false, 'You gain a +1 bonus to AC while wearing this armor, and can make it look like any other clothing.', { acBonus: 1 }),
  m('Gloves of Missile Snaring', U, true, 'When a ranged weapon attack hits you, use your reaction to reduce the damage by 1d10 + your Dexterity modifier; reduced to 0, you can catch the missile.'),
  m('Gloves of Swimming and Climbing', U, true, 'Climbing and swimming cost you no extra movement, and you gain a +5 bonus to Strength (Athletics) checks made to climb or swim.'),
  m('Goggles of Night', U, false, 'You have darkvision out to 60 feet; if you already have darkvision, its range increases by 60 feet.'),
  // The 2014 hammer needs attunement only for its Giant's Bane; the 2024 one needs it outright.
  m('Hammer of Thunderbolts', L, false, 'A +1 maul. Attunement unlocks more: with a belt of giant strength and gauntlets of ogre power it can slay giants and release thunderclaps.', {
    attackBonus: 1,
    attunement2024: true,
  }),
  m('Handy Haversack', R, false, 'Two side pouches each hold up to 20 pounds within 2 cubic feet; the central pouch holds up to 80 pounds within 8 cubic feet. It always weighs 5 pounds, and the item you want is always on top.', {
    weight: 5,
    description2024: 'Two side pouches each hold up to 200 pounds within 25 cubic feet; the central pouch holds up to 500 pounds within 64 cubic feet. It always weighs 5 pounds, and the item you want is always on top.',
  }),
  m('Hat of Disguise', U, true, 'You can cast disguise self at will while wearing it.'),
  m('Headband of Intellect', U, true, 'Your Intelligence score is 19 while you wear this headband. It has no effect if your Intelligence is already 19 or higher.'),
  m('Helm of Brilliance', VR, true, 'Set with diamonds, rubies, fire opals and opals whose gems let you cast daylight, fireball, prismatic spray and wall of fire, and make your weapons burn with fire.'),
  m('Helm of Comprehending Languages', U, false, 'You can cast comprehend languages at will while wearing it.'),
  m('Helm of Telepathy', U, true, 'You can cast detect thoughts (save DC 13) at will and speak telepathically to a creature you focus on; once per dawn you can cast suggestion through that link.'),
  m('Helm of Teleportation', R, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to cast teleport.'),
  m('Holy Avenger', L, 'by a paladin', 'A +3 sword. Fiends and undead hit take an extra 2d10 radiant damage, and you project an aura that gives you and your allies advantage on saving throws against spells and other magical effects.', { attackBonus: 3 }),
  m('Horn of Blasting', R, false, 'Blown as an action, it deals 5d6 thunder damage in a 30-foot cone (DC 15 Constitution saving throw for half; deafened for 1 minute on a failure). Each use has a 20 percent chance to make it explode for 10d6 fire damage.'),
  ...valhalla.map(([metal, rarity, berserkers, spirits, requirement]) => {
    const safely = requirement ? ` Only those with ${requirement} can use it safely; others are attacked by the spirits.` : '';
    return m(`Horn of Valhalla (${metal})`, rarity, false, `Blown, it summons ${berserkers} berserkers from Valhalla who fight for you for 1 hour; usable again after 7 days.${safely}`, {
      description2024: `Blown, it summons ${spirits} berserker spirits from Ysgard who fight for you for 1 hour; usable again after 7 days.${safely}`,
    });
  }),
  m('Horseshoes of a Zephyr', VR, false, 'A creature wearing all four floats just above the ground, crossing liquid and unstable surfaces without leaving tracks and ignoring difficult terrain.'),
  m('Horseshoes of Speed', R, false, 'A creature wearing all four has its walking speed increased by 30 feet.'),
  m('Immovable Rod', U, false, 'Press its button and it is fixed in place, holding up to 8,000 pounds; a creature can move it up to 10 feet with a DC 30 Strength check.'),
  m('Instant Fortress', R, false, 'A metal cube that grows into a tower 20 feet on a side and 30 feet high, with arrow slits, a door that opens to your command, and a crenellated battlement.'),
  ...ioun.map(([kind, rarity, text, text2024]) =>
    m(`Ioun Stone (${kind})`, rarity, true, `${text} It orbits your head while attuned.`, {
      ...(text2024 ? { description2024: `${text2024} It orbits your head while attuned.` } : {}),
      ...(kind === 'Protection' ? { acBonus: 1 } : {}),
    }),
  ),
  m('Iron Bands of Binding', R, false, 'Thrown at a Huge or smaller creature within 60 feet, the sphere becomes bands that restrain it; a DC 20 Strength check breaks free. Usable again at the next dawn.', { name2024: 'Iron Bands' }),
  m('Iron Flask', L, false, 'Can trap a creature from another plane that fails a DC 17 Wisdom saving throw, and release it to serve you.'),
  m('Javelin of Lightning', U, false, 'Thrown with its command word, it becomes a 5-foot-wide line of lightning up to 120 feet: each creature in the line takes 4d6 lightning damage (DC 13 Dexterity saving throw for half), and the target takes the javelin\'s damage plus 4d6 lightning. Usable again at the next dawn.'),
  m('Lantern of Revealing', U, false, 'Lit, it burns 6 hours on 1 pint of oil, shedding bright light in a 30-foot radius and dim light for an additional 30 feet; invisible creatures and objects are visible in its bright light.'),
  m('Luck Blade', L, true, 'A +1 sword that also gives a +1 bonus to saving throws. Once per dawn you can reroll one attack roll, ability check or saving throw, and it may hold charges of the wish spell.', { attackBonus: 1 }),
  m('Mace of Disruption', R, true, 'Fiends and undead hit take an extra 2d6 radiant damage; one left with 25 hit points or fewer must succeed on a DC 15 Wisdom saving throw or be destroyed. It sheds bright light in a 20-foot radius and dim light for an additional 20 feet.'),
  m('Mace of Smiting', R, false, 'You gain a +1 bonus to attack and damage rolls with this magic mace, +3 against constructs. A roll of 20 deals an extra 2d6 bludgeoning damage (4d6 against a construct), and a construct left with 25 hit points or fewer is destroyed.', { attackBonus: 1 }),
  m('Mace of Terror', R, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to make each creature of your choice within 30 feet succeed on a DC 15 Wisdom saving throw or be frightened of you for 1 minute.'),
  m('Mantle of Spell Resistance', R, true, 'You have advantage on saving throws against spells while you wear this cloak.'),
  m('Manual of Bodily Health', VR, false, 'Studying it for 48 hours over 6 days raises your Constitution score by 2, and your maximum for that score by 2. It then loses its magic for a century.'),
  m('Manual of Gainful Exercise', VR, false, 'Studying it for 48 hours over 6 days raises your Strength score by 2, and your maximum for that score by 2. It then loses its magic for a century.'),
  m('Manual of Golems', VR, false, 'Holds the secrets of making one kind of golem (clay, flesh, iron or stone) for a spellcaster who spends the time and money it demands.'),
  m('Manual of Quickness of Action', VR, false, 'Studying it for 48 hours over 6 days raises your Dexterity score by 2, and your maximum for that score by 2. It then loses its magic for a century.'),
  m('Mariner\'s Armor', U, false, 'While wearing it you have a swimming speed equal to your walking speed, and when you start a turn underwater at 0 hit points you rise 60 feet toward the surface.'),
  m('Marvelous Pigments', VR, false, 'A set of paints whose brushstrokes become real, nonmagical objects, terrain features and doors.'),
  m('Medallion of Thoughts', U, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to cast detect thoughts (save DC 13).'),
  m('Mirror of Life Trapping', VR, false, 'A creature within 30 feet that sees its reflection may be trapped inside one of the mirror\'s extradimensional cells.'),
  m('Mithral Armor', U, false, 'Medium or heavy armor made of mithral: it imposes no disadvantage on Dexterity (Stealth) checks and has no Strength requirement.'),
  m('Necklace of Adaptation', U, true, 'You can breathe normally in any environment and have advantage on saving throws against harmful gases and vapors.'),
  m('Necklace of Fireballs', R, false, 'Holds 1d6 + 3 beads. Detach one and throw it up to 60 feet: it explodes as a 3rd-level fireball (save DC 15); several beads thrown at once raise the level by 1 for each bead after the first.'),
  m('Necklace of Prayer Beads', R, 'by a cleric, druid, or paladin', 'Holds 1d4 + 2 magic beads, each of which casts its own spell (such as bless, cure wounds or lesser restoration) once per dawn.'),
  m('Nine Lives Stealer', VR, true, 'A +2 sword with 1d8 + 1 charges. On a critical hit against a creature with fewer than 100 hit points, spend a charge: it must succeed on a DC 15 Constitution saving throw or die.', { attackBonus: 2 }),
  m('Oathbow', VR, true, 'Speak the oath and name a sworn enemy: your attacks against it with this longbow have advantage and deal an extra 3d6 piercing damage until it dies.'),
  m('Oil of Etherealness', R, false, 'Rubbed over a creature, it gives the effect of the etherealness spell for 1 hour.'),
  m('Oil of Sharpness', VR, false, 'Applied to a slashing or piercing weapon or ammunition, the weapon becomes magical with a +3 bonus to attack and damage rolls for 1 hour.'),
  m('Oil of Slipperiness', U, false, 'Rubbed over a creature, it gives the effect of freedom of movement for 8 hours; poured on the ground, it acts as the grease spell for 8 hours.'),
  m('Orb of Dragonkind', ART, true, 'One of the ancient dragon orbs, holding the essence of an evil dragon. It can call and control dragons and casts several spells from its charges.', { name2024: 'Dragon Orb' }),
  m('Pearl of Power', U, CASTER, 'As an action, recover one expended spell slot of 3rd level or lower; usable again at the next dawn.'),
  m('Periapt of Health', U, false, 'You are immune to contracting any disease while you wear it.'),
  m('Periapt of Proof against Poison', R, false, 'Poisons have no effect on you: you are immune to the poisoned condition and to poison damage.'),
  m('Periapt of Wound Closure', U, true, 'You stabilize whenever you are dying at the start of your turn, and hit dice spent to regain hit points heal you double.'),
  m('Philter of Love', U, false, 'The next time you see a creature within 10 minutes of drinking it, you are charmed by that creature for 1 hour.'),
  m('Pipes of Haunting', U, false, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to play an eerie tune: creatures of your choice within 30 feet must succeed on a DC 15 Wisdom saving throw or be frightened of you for 1 minute.'),
  m('Pipes of the Sewers', U, true, 'Has 3 charges, regaining 1d3 at dawn. Spend charges to summon swarms of rats, and play to keep rats friendly to you.'),
  m('Plate Armor of Etherealness', L, true, 'As an action, cast the etherealness spell on yourself, lasting up to 10 minutes; usable again at the next dawn.'),
  m('Portable Hole', R, false, 'Unfolded on a surface, it makes an extradimensional hole 6 feet in diameter and 10 feet deep. Placing it inside another extradimensional space destroys both and opens a gate to the Astral Plane.'),
  m('Potion of Animal Friendship', U, false, 'For 1 hour after drinking it, you can cast animal friendship (save DC 13) at will.'),
  m('Potion of Clairvoyance', R, false, 'Drinking it gives the effect of the clairvoyance spell.'),
  m('Potion of Climbing', C, false, 'For 1 hour you gain a climbing speed equal to your walking speed and advantage on Strength (Athletics) checks made to climb.'),
  m('Potion of Diminution', R, false, 'Drinking it gives the reduce effect of the enlarge/reduce spell for 1d4 hours.'),
  m('Potion of Flying', VR, false, 'For 1 hour you gain a flying speed equal to your walking speed and can hover.'),
  m('Potion of Gaseous Form', R, false, 'Drinking it gives the effect of the gaseous form spell for 1 hour.'),
  m('Potion of Growth', U, false, 'Drinking it gives the enlarge effect of the enlarge/reduce spell for 1d4 hours.'),
  m('Potion of Healing', C, false, 'You regain 2d4 + 2 hit points when you drink this potion.', { cost: '50 gp', weight: 0.5 }),
  m('Potion of Greater Healing', U, false, 'You regain 4d4 + 4 hit points when you drink this potion.', { name2024: 'Potion of Healing (Greater)' }),
  m('Potion of Superior Healing', R, false, 'You regain 8d4 + 8 hit points when you drink this potion.', { name2024: 'Potion of Healing (Superior)' }),
  m('Potion of Supreme Healing', VR, false, 'You regain 10d4 + 20 hit points when you drink this potion.', { name2024: 'Potion of Healing (Supreme)' }),
  m('Potion of Heroism', R, false, 'For 1 hour you have 10 temporary hit points and are under the effect of the bless spell.'),
  m('Potion of Invisibility', VR, false, 'You become invisible for 1 hour; attacking or casting a spell ends it.'),
  m('Potion of Mind Reading', R, false, 'Drinking it gives the effect of the detect thoughts spell (save DC 13).'),
  m('Potion of Poison', U, false, 'Looks like a healing potion. Whoever drinks it takes 3d6 poison damage and must succeed on a DC 13 Constitution saving throw or be poisoned.'),
  m('Potion of Resistance', U, false, 'For 1 hour you have resistance to one type of damage, fixed when the potion is made.'),
  m('Potion of Speed', VR, false, 'Drinking it gives the effect of the haste spell for 1 minute, without concentration.'),
  m('Potion of Water Breathing', U, false, 'You can breathe underwater for 1 hour after drinking it.'),
  m('Restorative Ointment', U, false, 'Holds 1d4 + 1 doses. A dose heals 2d8 + 2 hit points and cures poison and disease.'),
  m('Ring of Animal Influence', R, false, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to cast animal friendship, fear (beasts only) or speak with animals.'),
  m('Ring of Djinni Summoning', L, true, 'As an action, summon a djinni that serves you for up to 1 hour; usable again after 24 hours.'),
  m('Ring of Elemental Command', L, true, 'Linked to one elemental plane: advantage against its elementals, which it can charm, plus spells and powers of that plane.'),
  m('Ring of Evasion', R, true, 'Has 3 charges, regaining 1d3 at dawn. When you fail a Dexterity saving throw, use your reaction and a charge to succeed instead.'),
  m('Ring of Feather Falling', R, true, 'When you fall, you descend 60 feet per round and take no falling damage.'),
  m('Ring of Free Action', R, true, 'Difficult terrain costs you no extra movement, and magic can neither reduce your speed nor paralyze or restrain you.'),
  m('Ring of Invisibility', L, true, 'As an action, turn invisible until you attack, cast a spell, or use a bonus action to become visible.'),
  m('Ring of Jumping', U, true, 'As a bonus action, cast jump on yourself.'),
  m('Ring of Mind Shielding', U, true, 'You are immune to magic that reads your thoughts, senses your alignment or creature type, or tells whether you lie; your soul can stay in the ring when you die.'),
  m('Ring of Protection', R, true, 'You gain a +1 bonus to AC and saving throws while wearing this ring.', { acBonus: 1 }),
  m('Ring of Regeneration', VR, true, 'You regain 1d6 hit points every 10 minutes while you have at least 1 hit point, and lost body parts regrow.'),
  m('Ring of Resistance', R, true, 'You have resistance to one type of damage, set by the ring\'s gem.'),
  m('Ring of Shooting Stars', VR, 'outdoors at night', 'In dim light or darkness you can cast dancing lights and light at will; its charges cast faerie fire, create spheres of lightning and call down shooting stars.'),
  m('Ring of Spell Storing', R, true, 'Stores up to 5 levels of spells cast into it, which the wearer can cast from it.'),
  m('Ring of Spell Turning', L, true, 'You have advantage on saving throws against spells that target only you; on a roll of 20 (a spell of 7th level or lower) the spell turns back on its caster.'),
  m('Ring of Swimming', U, false, 'You have a swimming speed of 40 feet while wearing this ring.'),
  m('Ring of Telekinesis', VR, true, 'You can cast telekinesis at will, but only on objects that are not being worn or carried.'),
  m('Ring of the Ram', R, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to 3 charges to attack a creature within 60 feet with a +7 bonus: it takes 2d10 force damage and is pushed 5 feet away for each charge spent.'),
  m('Ring of Three Wishes', L, false, 'Has 3 charges: spend one to cast the wish spell. The ring is no longer magical when the last charge is used.'),
  m('Ring of Warmth', U, true, 'You have resistance to cold damage and are unharmed by temperatures as low as −50 degrees Fahrenheit.'),
  m('Ring of Water Walking', U, false, 'You can stand on and move across any liquid surface as if it were solid ground.'),
  m('Ring of X-ray Vision', R, true, 'As an action, see into and through solid matter within 30 feet for 1 minute; using it again before a long rest risks exhaustion (DC 15 Constitution saving throw).'),
  m('Robe of Eyes', R, true, 'You see in all directions, have advantage on Wisdom (Perception) checks that rely on sight, darkvision out to 120 feet, and see invisible and ethereal things within 120 feet.'),
  m('Robe of Scintillating Colors', VR, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to make the robe shed shifting light in a 30-foot radius until the end of your next turn; creatures that see it must succeed on a DC 15 Wisdom saving throw or be stunned.'),
  m('Robe of Stars', VR, true, 'You gain a +1 bonus to saving throws, can enter the Astral Plane, and can pull stars from the robe to cast magic missile as a 5th-level spell.'),
  m('Robe of the Archmagi', L, ARCANE_CASTER, 'Without armor, your base AC is 15 + your Dexterity modifier; you have advantage on saving throws against spells and magical effects, and your spell save DC and spell attack bonus each increase by 2.'),
  m('Robe of Useful Items', U, false, 'Covered in cloth patches; detach one and it becomes the object it shows, such as a dagger, a lantern or a 10-foot pole.'),
  m('Rod of Absorption', VR, true, 'As a reaction, absorb a spell that targets only you and store its levels (up to 50 in all) to power your own spell slots.'),
  m('Rod of Alertness', VR, true, 'Advantage on Wisdom (Perception) checks and initiative rolls; it can cast detection spells and, planted in the ground, guard an area.'),
  m('Rod of Lordly Might', L, true, 'A +3 mace whose buttons turn it into other weapons and tools (flame tongue, battleaxe, spear, climbing pole, battering ram) and drain life, paralyze or terrify.', { attackBonus: 3 }),
  m('Rod of Rulership', R, true, 'As an action, each creature of your choice within 120 feet must succeed on a DC 15 Wisdom saving throw or be charmed by you for 8 hours; usable again at the next dawn.'),
  m('Rod of Security', VR, false, 'Transports you and willing creatures you can see to an extradimensional paradise, and returns you when you leave or its time runs out.'),
  m('Rope of Climbing', U, false, 'A 60-foot silk rope that holds up to 3,000 pounds and moves, knots and fastens itself on command. It has AC 20 and 20 hit points.'),
  m('Rope of Entanglement', R, false, 'A 30-foot rope that entangles a creature within 20 feet on command (DC 15 Dexterity saving throw) until it breaks free. It has AC 20 and 20 hit points.'),
  m('Scarab of Protection', L, true, 'You have advantage on saving throws against spells. It has 12 charges, spent to turn a failed save against necromancy or an undead\'s harmful effect into a success.'),
  m('Scimitar of Speed', VR, true, 'You gain a +2 bonus to attack and damage rolls with this magic scimitar, and can make one attack with it as a bonus action on each of your turns.', { attackBonus: 2 }),
  m('Sentinel Shield', U, false, 'You have advantage on initiative rolls and Wisdom (Perception) checks while you hold this shield.'),
  m('Shield of Missile Attraction', R, true, 'Cursed. You have resistance to damage from ranged weapon attacks, but ranged attacks aimed at creatures within 10 feet of you target you instead.'),
  m('Slippers of Spider Climbing', U, true, 'You can move up, down and across vertical surfaces and upside down along ceilings while leaving your hands free; they do not work on slippery surfaces.'),
  m('Sovereign Glue', L, false, 'Bonds any two objects together permanently; only universal solvent, oil of etherealness or a wish spell breaks the bond.'),
  ...spellScrolls.map(([level, level2024, rarity, dc, bonus, cost]) =>
    m(`Spell Scroll (${level})`, rarity, false, `Holds one spell of its level. If the spell is on your class's list you can cast it from the scroll with save DC ${dc} and attack bonus +${bonus}; the scroll then crumbles.`, {
      name2024: `Spell Scroll (${level2024})`,
      ...(cost ? { cost2024: cost } : {}),
    }),
  ),
  m('Spellguard Shield', VR, true, 'You have advantage on saving throws against spells and magical effects, and spell attacks against you have disadvantage.'),
  m('Sphere of Annihilation', L, false, 'A 2-foot-diameter black sphere that obliterates all matter it touches; a creature can move it with Intelligence (Arcana) checks.'),
  m('Staff of Charming', R, WIDE_CASTER, 'Has 10 charges, regaining 1d8 + 2 at dawn. Spend 1 to cast charm person, command or comprehend languages; it can also turn an enchantment aimed at you back on its caster.'),
  m('Staff of Fire', VR, STAFF_CASTER, 'You have resistance to fire damage. Has 10 charges, regaining 1d6 + 4 at dawn: burning hands (1), fireball (3), wall of fire (4).'),
  m('Staff of Frost', VR, STAFF_CASTER, 'You have resistance to cold damage. Has 10 charges, regaining 1d6 + 4 at dawn: cone of cold (5), fog cloud (1), ice storm (4), wall of ice (4).'),
  m('Staff of Healing', R, 'by a bard, cleric, or druid', 'Has 10 charges, regaining 1d6 + 4 at dawn: cure wounds (1 charge per spell level, up to 4th), lesser restoration (2), mass cure wounds (5).'),
  m('Staff of Power', VR, ARCANE_CASTER, 'A +2 quarterstaff that also gives a +2 bonus to AC, saving throws and spell attack rolls. Has 20 charges, regaining 2d8 + 4 at dawn, for spells such as cone of cold, fireball and wall of force; it can be broken in a retributive strike.', { attackBonus: 2, acBonus: 2 }),
  m('Staff of Striking', VR, true, 'A +3 quarterstaff with 10 charges, regaining 1d6 + 4 at dawn. On a hit, spend up to 3 charges to deal an extra 1d6 force damage per charge.', { attackBonus: 3 }),
  m('Staff of Swarming Insects', R, WIDE_CASTER, 'Has 10 charges, regaining 1d6 + 4 at dawn: a swarm of insects that heavily obscures the area around you (1), giant insect (4), insect plague (5).'),
  m('Staff of the Magi', L, ARCANE_CASTER, 'A +2 quarterstaff. You have advantage on saving throws against spells, and it can absorb spells aimed at you. Has 50 charges, regaining 4d6 + 2 at dawn, for many spells; it can be broken in a retributive strike.', { attackBonus: 2 }),
  m('Staff of the Python', U, 'by a cleric, druid, or warlock', 'Thrown to the ground, it becomes a giant constrictor snake under your command until it dies or you turn it back into a staff.'),
  m('Staff of the Woodlands', R, 'by a druid', 'A +2 quarterstaff that also gives a +2 bonus to spell attack rolls. Has 10 charges, regaining 1d6 + 4 at dawn, for nature spells; it can become a great tree.', { attackBonus: 2 }),
  m('Staff of Thunder and Lightning', VR, true, 'A +2 quarterstaff that can unleash lightning, thunder, a lightning strike, a thunderclap, or thunder and lightning together, each once per dawn.', { attackBonus: 2 }),
  m('Staff of Withering', R, 'by a cleric, druid, or warlock', 'Has 3 charges, regaining 1d3 at dawn. On a hit, spend 1 to deal an extra 2d10 necrotic damage; the target must succeed on a DC 15 Constitution saving throw or have disadvantage on Strength and Constitution checks and saves for 1 hour.'),
  m('Stone of Controlling Earth Elementals', R, false, 'Touching it to the ground, speak its command word to summon an earth elemental, once per dawn.'),
  m('Stone of Good Luck (Luckstone)', U, true, 'You gain a +1 bonus to ability checks and saving throws while this stone is on your person.'),
  m('Sun Blade', R, true, 'A blade of pure radiance: a +2 longsword with the finesse property that deals radiant damage, and an extra 1d8 radiant damage to undead. It sheds sunlight that you can widen or narrow.', { attackBonus: 2 }),
  m('Sword of Life Stealing', R, true, 'On a roll of 20 against a creature that is neither a construct nor undead, it deals extra necrotic damage and you gain temporary hit points equal to that damage.'),
  m('Sword of Sharpness', VR, true, 'Deals maximum damage to objects. On a roll of 20, it deals an extra 4d6 slashing damage; roll another d20, and on a 20 it lops off one of the target\'s limbs.'),
  m('Sword of Wounding', R, true, 'Hit points lost to it return only by resting. Once per turn a hit wounds the target, which takes 1d4 necrotic damage per wound at the start of its turns until it succeeds on a DC 15 Constitution saving throw.'),
  m('Talisman of Pure Good', L, 'by a creature of good alignment', 'A holy symbol that gives a +2 bonus to spell attack rolls. Has 7 charges: spend one to open a fissure beneath an evil creature within 120 feet, which must succeed on a DC 20 Dexterity saving throw or fall to its destruction.'),
  m('Talisman of the Sphere', L, true, 'Doubles your proficiency bonus on Intelligence (Arcana) checks made to control a sphere of annihilation while you hold it.'),
  m('Talisman of Ultimate Evil', L, 'by a creature of evil alignment', 'A profane symbol that gives a +2 bonus to spell attack rolls. Has 6 charges: spend one to make a good creature within 120 feet succeed on a DC 20 Dexterity saving throw or be destroyed.'),
  m('Tome of Clear Thought', VR, false, 'Studying it for 48 hours over 6 days raises your Intelligence score by 2, and your maximum for that score by 2. It then loses its magic for a century.'),
  m('Tome of Leadership and Influence', VR, false, 'Studying it for 48 hours over 6 days raises your Charisma score by 2, and your maximum for that score by 2. It then loses its magic for a century.'),
  m('Tome of Understanding', VR, false, 'Studying it for 48 hours over 6 days raises your Wisdom score by 2, and your maximum for that score by 2. It then loses its magic for a century.'),
  m('Trident of Fish Command', U, true, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to cast dominate beast (save DC 15) on a beast with an innate swimming speed.'),
  m('Universal Solvent', L, false, 'A flask of milky liquid that dissolves any adhesive it touches, sovereign glue included.'),
  m('Vicious Weapon', R, false, 'When you roll a 20 on an attack roll with this magic weapon, the target takes extra damage of the weapon\'s type.'),
  m('Vorpal Sword', L, true, 'A +3 sword that ignores resistance to slashing damage. On a roll of 20 it cuts off the head of a creature that has one; a creature that cannot lose its head takes an extra 6d8 slashing damage instead.', { attackBonus: 3 }),
  m('Wand of Binding', R, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn: hold monster (5), hold person (2); a charge also grants advantage on a save against being paralyzed or restrained, or lets you escape a grapple.'),
  m('Wand of Enemy Detection', R, true, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 to learn the direction of the nearest hostile creature within 60 feet for 1 minute.'),
  m('Wand of Fear', R, true, 'Has 7 charges, regaining 1d6 + 1 at dawn: command (1) to flee or grovel, or a 60-foot cone (2) that frightens creatures failing a DC 15 Wisdom saving throw for 1 minute.'),
  m('Wand of Fireballs', R, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 or more to cast fireball (save DC 15) at 3rd level, one level higher for each extra charge.'),
  m('Wand of Lightning Bolts', R, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 or more to cast lightning bolt (save DC 15) at 3rd level, one level higher for each extra charge.'),
  m('Wand of Magic Detection', U, false, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 to cast detect magic.'),
  m('Wand of Magic Missiles', U, false, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 or more to cast magic missile at 1st level, one level higher for each extra charge.'),
  m('Wand of Paralysis', R, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 to target a creature within 60 feet: it must succeed on a DC 15 Constitution saving throw or be paralyzed for 1 minute.'),
  m('Wand of Polymorph', VR, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 to cast polymorph (save DC 15).'),
  m('Wand of Secrets', U, false, 'Has 3 charges, regaining 1d3 at dawn. Spend 1 and the wand points to the nearest secret door or trap within 30 feet.'),
  ...([U, R, VR] as const).map((rarity, i) =>
    m(`Wand of the War Mage, +${i + 1}`, rarity, CASTER, `You gain a +${i + 1} bonus to spell attack rolls while holding this wand, and ignore half cover when making a spell attack.`, {
      name2024: `Wand of the War Mage, +${i + 1}`,
    }),
  ),
  m('Wand of Web', U, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 to cast web (save DC 15).'),
  m('Wand of Wonder', R, CASTER, 'Has 7 charges, regaining 1d6 + 1 at dawn. Spend 1 to produce a random effect, from a harmless shower of butterflies to a fireball.'),
  m('Weapon of Warning', U, true, 'While it is within your reach and you are attuned to it, you and allies within 30 feet of you have advantage on initiative rolls, and each of you sleeping naturally wakes when combat begins.', { only: '2024' }),
  m('Well of Many Worlds', L, false, 'A fine black cloth that, unfolded on a surface, opens a two-way portal to another world or plane until folded again.'),
  m('Wind Fan', U, false, 'As an action, cast gust of wind (save DC 13) with it; each further use before the next dawn has a cumulative 20 percent chance of tearing it.'),
  m('Winged Boots', U, true, 'You have a flying speed equal to your walking speed for up to 4 hours, and regain 2 hours of flight for every 12 hours they go unused.'),
  m('Wings of Flying', R, true, 'As an action, the cloak becomes wings that give you a flying speed of 60 feet for 1 hour; usable again after 1d12 hours.'),
];

const CLASS_NAMES = ['bard', 'cleric', 'druid', 'paladin', 'sorcerer', 'warlock', 'wizard', 'dwarf', 'spellcaster'];

/** The 2024 rules capitalise class and species names in attunement requirements. */
function attunement2024(text: string): string {
  return text.replace(new RegExp(`\\b(${CLASS_NAMES.join('|')})\\b`, 'g'), (w) => w.charAt(0).toUpperCase() + w.slice(1));
}

function magicRecord(edition: ItemEdition, row: MagicRow): ItemRecord {
  const late = edition === '2024';
  const attunement = late ? (row.attunement2024 ?? row.attunement) : row.attunement;
  const attunementText = typeof attunement === 'string' ? attunement : '';
  // An item renamed by the 2024 rules is found by either name in both.
  const otherName = row.only || row.name2024 === undefined || row.name2024 === row.name ? undefined : late ? row.name : row.name2024;
  return itemRecord({
    name: late ? (row.name2024 ?? row.name) : row.name,
    item_type: 'magic_item',
    edition,
    rarity: late ? (row.rarity2024 ?? row.rarity) : row.rarity,
    cost: (late ? row.cost2024 : undefined) ?? row.cost ?? '',
    weight: (late ? row.weight2024 : undefined) ?? row.weight ?? '',
    description: late ? (row.description2024 ?? row.description) : row.description,
    attack_bonus_misc: row.attackBonus ?? 0,
    ac_bonus: row.acBonus ?? null,
    attunement: attunement !== false,
    attunement_req: late ? attunement2024(attunementText) : attunementText,
    aliases: otherName ? [otherName] : [],
  });
}

export function magicItemRecords(): ItemRecord[] {
  return (['2014', '2024'] as const).flatMap((edition) =>
    MAGIC.filter((row) => row.only === undefined || row.only === edition).map((row) => magicRecord(edition, row)),
  );
}
