// Weapons: the character's weapons and offensive spells (rows from logic/weapons).
import { offensiveSpellRows, weaponRows } from '../logic/weapons';
import type { TabProps } from './context';
import { Section } from './inputs';

export function WeaponsTab({ record }: TabProps) {
  const weapons = weaponRows(record);
  const spells = offensiveSpellRows(record);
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
            {weapons.map((w, i) => (
              <tr key={i} className={w.equipped ? 'cf-bright' : 'cf-dim'}>
                <td>{w.equipped && '★ '}{w.name}</td>
                <td>{w.attack}</td>
                <td>{w.damage}</td>
                <td>{w.range}</td>
                <td>{w.properties}</td>
              </tr>
            ))}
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
              {spells.map((s, i) => (
                <tr key={i}>
                  <td>{s.name}</td>
                  <td>{s.damage}</td>
                  <td>{s.range}</td>
                  <td>{s.level}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Section>
      )}
    </div>
  );
}
