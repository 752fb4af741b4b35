import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { SpellCard } from './SpellCard';
import { StatBlock } from './StatBlock';

const textOf = (html: string) => html.replace(/<[^>]+>/g, ' ').replace(/&#x27;/g, "'").replace(/\s+/g, ' ').trim();

describe('StatBlock and SpellCard', () => {
  it('renders nothing without a creature', () => {
    expect(renderToStaticMarkup(<StatBlock creature={null} />)).toBe('');
    expect(renderToStaticMarkup(<StatBlock creature={undefined} />)).toBe('');
  });

  it('lays the sections out top to bottom, with the host class and bold italic trait names', () => {
    const html = renderToStaticMarkup(
      <StatBlock
        className="print-only"
        creature={{
          name: 'Goblin Boss', size: 'small', creature_type: 'Humanoid', alignment: 'Neutral Evil', armor_class: 17, armor_desc: 'chain shirt',
          hit_points: 21, hit_dice: '6d6', speed_walk: 30, dexterity: 14, wisdom: 10, passive_perception: 9, challenge_rating: '1', xp: 200,
          actions: [{ name: 'Scimitar', desc: 'Melee Weapon Attack.' }], legendary_action_count: 2, legendary_actions: [],
          spells: [{ name: 'Shield', level: 1, type: 'combat', casting_ability: 'CHA', prepared: false }], spell_slots: { 1: { total: 2, used: 1 } },
        }}
      />,
    );
    expect(html.startsWith('<article class="sb stat-block print-only">')).toBe(true);
    expect(html).not.toContain('<img');
    expect(html).toContain('<strong><em>Scimitar.</em></strong>');
    expect(textOf(html)).toBe(
      'Goblin Boss Small Humanoid, Neutral Evil Armor Class 17 (chain shirt) Hit Points 21 (6d6) Speed 30 ft. Proficiency Bonus +2 ' +
        'Initiative +2 STR 10 (+0) DEX 14 (+2) CON 10 (+0) INT 10 (+0) WIS 10 (+0) CHA 10 (+0) Senses Passive Perception 9 ' +
        'Challenge 1 (200 XP) Actions Scimitar. Melee Weapon Attack. Spellcasting CHA: Mod: +0 · Save DC: 10 · Atk: +2 ' +
        '1st Level (1/2 slots) ☒☐ Shield ☐ ⚔ Combat Casting Ability: CHA',
    );
  });

  it('themes the spell card and marks whether the spell is prepared', () => {
    const spell = { name: 'Bless', school: 'Enchantment', duration: '1 minute', prepared: true, description: 'Up to three.\nCreatures.' };
    const dark = renderToStaticMarkup(<SpellCard spell={spell} typeLabel="◈ Utility" typeColor="#1d4ed8" darkTheme />);
    expect(dark).toContain('class="sc sc-dark"');
    expect(dark).toContain('title="Prepared"');
    expect(dark).toContain('<span style="color:#1d4ed8">◈ Utility</span> · <span class="sc-school">Enchantment</span>');
    expect(textOf(dark)).toBe('Bless ☒ ◈ Utility · Enchantment Duration: 1 minute Up to three. Creatures.');
    const light = renderToStaticMarkup(<SpellCard spell={{ name: 'Bless', prepared: false }} typeLabel={null} typeColor="" />);
    expect(light).toContain('class="sc sc-light"');
    expect(light).toContain('title="Not prepared"');
    expect(light).not.toContain('sc-kicker');
  });
});
