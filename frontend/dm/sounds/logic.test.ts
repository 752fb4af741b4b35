import { describe, expect, it } from 'vitest';
import { ambienceClick, ambienceOn, categoryLabel, groupOneShots, playingEntries, soundDisplayName } from './logic';

describe('soundDisplayName', () => {
  it.each([
    ['sfx_Goblin-Scream_2.ogg', 'Goblin Scream (2)'],
    ['fireballBig.mp3', 'Fireball Big'],
    ['SpellSound-ice_storm.wav', 'Ice Storm'],
    ['FX_door.mp3', 'Door'],
    ['sound-track 12.flac', 'Track (12)'],
    ['wolf--howl__far.ogg', 'Wolf Howl Far'],
    ['thunder.clap.mp3', 'Thunder.clap'],
    ['soundscape.mp3', 'Soundscape'],
    ['rain', 'Rain'],
  ])('%s is shown as %s', (file, name) => {
    expect(soundDisplayName(file)).toBe(name);
  });
});

describe('groupOneShots', () => {
  it('puts known categories first in their order, then the rest by name, bare files under Other', () => {
    const groups = groupOneShots([
      'traps/spike.mp3',
      'spells/fireball.mp3',
      'bell.ogg',
      'combat/sword_hit.wav',
      'boss-fights/roar.ogg',
      'combat/shield.mp3',
    ]);
    expect(groups.map((g) => [g.label, g.files.map((f) => [f.path, f.name])])).toEqual([
      [
        'Combat',
        [
          ['combat/sword_hit.wav', 'Sword Hit'],
          ['combat/shield.mp3', 'Shield'],
        ],
      ],
      ['Spells', [['spells/fireball.mp3', 'Fireball']]],
      ['Other', [['bell.ogg', 'Bell']]],
      ['Boss-fights', [['boss-fights/roar.ogg', 'Roar']]],
      ['Traps', [['traps/spike.mp3', 'Spike']]],
    ]);
  });

  it.each([
    ['music', 'Music'],
    ['creatures', 'Creatures'],
    ['traps', 'Traps'],
  ])('labels %s as %s', (category, label) => {
    expect(categoryLabel(category)).toBe(label);
  });
});

describe('ambience per map', () => {
  const table = { 3: { filename: 'cave_drip.ogg', volume: 0.5 }, 0: { filename: 'wind.ogg', volume: 0.4 }, 5: null };
  const names = new Map([[3, 'Crypt']]);

  it('lists every map that plays, naming unknown maps by id and marking the current one', () => {
    expect(playingEntries(table, names, 3)).toEqual([
      { mapId: 0, filename: 'wind.ogg', name: 'Wind', mapName: 'Map #0', here: false },
      { mapId: 3, filename: 'cave_drip.ogg', name: 'Cave Drip', mapName: 'Crypt', here: true },
    ]);
    expect(playingEntries(table, names, null).find((e) => e.here)?.mapId).toBe(0);
    expect(playingEntries({}, names, 3)).toEqual([]);
  });

  it.each<[string, number | null, string, 'stop' | 'play']>([
    ['the current map’s file stops it', 3, 'cave_drip.ogg', 'stop'],
    ['another file starts it', 3, 'wind.ogg', 'play'],
    ['the same file on another map starts it there', 5, 'cave_drip.ogg', 'play'],
    ['without a map, its own entry', null, 'wind.ogg', 'stop'],
  ])('%s', (_what, mapId, file, action) => {
    expect(ambienceClick(table, mapId, file)).toBe(action);
  });

  it('reads the file a map plays', () => {
    expect(ambienceOn(table, 3)).toBe('cave_drip.ogg');
    expect(ambienceOn(table, 5)).toBeNull();
    expect(ambienceOn(table, 9)).toBeNull();
  });
});
