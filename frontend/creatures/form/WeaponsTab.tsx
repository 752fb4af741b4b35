// Weapons: the character's weapons and offensive spells, numbers from the rules.
import { abilityModifierOf, damageTypeTitleCase, damageWithModifier, signed, weaponAttackBonus } from '../../rules/derive';
import { isAbilityCode } from '../../rules/catalogue/abilities';
import { itemDamageEntries } from '../logic/inventory';
import { spellLevel, spellRangeText } from '../logic/spells';
import type { TabProps } from './context';
import { Section } from './inputs';

export function WeaponsTab({ record }: TabProps) {
  const weapons = record.inventory.filter((i) => i.item_type === 'weapon');
  const spells = record.spells.filter((s) => s.type === 'combat');
  return (
    <div className="cf-tab">
      {weapons.length === 0 ? (
        <p className="cf-empty">No weapons — add items with type &quot;Weapon&quot; in the Inventory tab.</p>
      ) : (
        <table className="cf-table">
          <thead>
            <tr><th>Name</th><th>Atk</th><th>Damage</th><th>Range</th><th>Properties</th></tr>
          </thead>
          <tbody>
            {weapons.map((w, i) => {
              const stat = typeof w.attack_stat === 'string' && isAbilityCode(w.attack_stat) ? w.attack_stat : 'STR';
              const damage = itemDamageEntries(w)
                .filter((d) => d.damage.trim() !== '')
                .map((d) => `${damageWithModifier(d.damage, abilityModifierOf(record, stat))} ${damageTypeTitleCase(d.damage_type)}`.trim());
              return (
                <tr key={i} className={w.equipped ? 'cf-bright' : 'cf-dim'}>
                  <td>{w.equipped && '★ '}{w.name}</td>
                  <td>{signed(weaponAttackBonus(record, w, { zeroProficiencyAsTwo: true }))}</td>
                  <td>{damage.length > 0 ? damage.join(' + ') : '—'}</td>
                  <td>{(typeof w.weapon_range === 'string' && w.weapon_range) || '—'}</td>
                  <td>{(typeof w.properties === 'string' && w.properties) || '—'}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      {spells.length > 0 && (
        <Section title="Offensive Spells">
          <table className="cf-table">
            <thead>
              <tr><th>Name</th><th>Damage</th><th>Range</th><th>Level</th></tr>
            </thead>
            <tbody>
              {spells.map((s, i) => {
                const damage = (s.damage_entries ?? []).filter((d) => d.damage.trim() !== '').map((d) => `${d.damage} ${d.damage_type}`.trim());
                const level = spellLevel(s);
                return (
                  <tr key={i}>
                    <td>{s.name}</td>
                    <td>{damage.length > 0 ? damage.join(' + ') : '—'}</td>
                    <td>{spellRangeText(s) || '—'}</td>
                    <td>{level === 0 ? 'Cantrip' : `Lvl ${level}`}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </Section>
      )}
    </div>
  );
}
