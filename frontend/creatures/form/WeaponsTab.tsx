// Weapons: the character's weapons and offensive spells (rows from logic/weapons).
import { OffensiveSpellTable, WeaponTable } from '../AttackTables';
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
        <WeaponTable rows={weapons} className="cf-table" rowClass={{ equipped: 'cf-bright', carried: 'cf-dim' }} properties />
      )}
      {spells.length > 0 && (
        <Section title="Offensive Spells">
          <OffensiveSpellTable rows={spells} className="cf-table" />
        </Section>
      )}
    </div>
  );
}
