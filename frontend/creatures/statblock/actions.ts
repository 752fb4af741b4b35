// What a creature can do on its turn, as the actions reference lists it.

export interface TurnOption {
  name: string;
  description: string;
}

export interface TurnOptionGroup {
  title: string;
  options: readonly TurnOption[];
}

const o = (name: string, description: string): TurnOption => ({ name, description });

export const ACTIONS_REFERENCE: readonly TurnOptionGroup[] = [
  {
    title: 'Movement',
    options: [
      o('Move', 'Cost: 5ft per 5ft'),
      o('Climb', 'Cost: 10ft per 5ft'),
      o('Swim', 'Cost: 10ft per 5ft'),
      o('Drop Prone', 'Cost: 0ft'),
      o('Crawl', 'Cost: 10ft per 5ft'),
      o('Stand Up', 'Cost: half your speed'),
      o('High Jump', 'Cost: 10ft, clears 3 + STR mod ft'),
      o('Long Jump', 'Cost: 10ft, covers STR score ft (running), half (standing)'),
      o('Difficult Terrain', 'Modifier: costs 2ft per 1ft'),
      o('Grapple Move', 'Modifier: speed halved'),
      o('Improvise', 'Any movement stunt not on this list'),
    ],
  },
  {
    title: 'Actions',
    options: [
      o('Attack', 'Melee or ranged attack'),
      o('Grapple', 'Special melee attack'),
      o('Shove', 'Special melee attack'),
      o('Cast a Spell', 'Cast time of 1 action'),
      o('Dash', 'Extra movement equal to your speed'),
      o('Disengage', 'Movement does not provoke opportunity attacks'),
      o('Dodge', 'Attacks against you have disadvantage (requires sight)'),
      o('Help', 'Give an ally advantage on an ability check or attack'),
      o('Hide', 'Make a Dexterity (Stealth) check'),
      o('Ready', 'Choose a trigger and a reaction for it'),
      o('Search', 'Make a Perception or Investigation check'),
      o('Use an Object', 'Draw/stow a second item, use a magic item, etc.'),
      o('Use Class Feature', 'Some features use actions'),
      o('Improvise', 'Any action not on this list'),
    ],
  },
  {
    title: 'Bonus Actions',
    options: [
      o('Offhand Attack', 'Use with the Attack action'),
      o('Cast a Spell', 'Cast time of 1 bonus action'),
      o('Use Class Feature', 'Some features use bonus actions'),
    ],
  },
  {
    title: 'Reactions',
    options: [
      o('Opportunity Attack', 'Enemy leaves your reach'),
      o('Readied Action', 'Part of your Ready action'),
      o('Cast a Spell', 'Cast time of 1 reaction'),
      o('Use Class Feature', 'Some features use reactions'),
    ],
  },
];
