// The weapon and offensive-spell tables, shown by the creature form's Weapons
// tab and the combat tracker's stat block viewer. Each caller works out its
// own rows and styles the table; these only lay them out.
import type { OffensiveSpellRow, WeaponRow } from './logic/weapons';

export interface WeaponTableProps {
  rows: ReadonlyArray<Omit<WeaponRow, 'properties'> & { properties?: string }>;
  className: string;
  caption?: string;
  /** The row classes for equipped and carried weapons. */
  rowClass: { equipped: string; carried: string };
  /** Adds the Properties column. */
  properties?: boolean;
}

export function WeaponTable({ rows, className, caption, rowClass, properties = false }: WeaponTableProps) {
  return (
    <table className={className}>
      {caption && <caption>{caption}</caption>}
      <thead>
        <tr>
          <th>Name</th>
          <th>Atk</th>
          <th>Damage</th>
          <th>Range</th>
          {properties && <th>Properties</th>}
        </tr>
      </thead>
      <tbody>
        {rows.map((w, i) => (
          <tr key={i} className={w.equipped ? rowClass.equipped : rowClass.carried}>
            <td>
              {w.equipped ? '★ ' : ''}
              {w.name}
            </td>
            <td>{w.attack}</td>
            <td>{w.damage}</td>
            <td>{w.range}</td>
            {properties && <td>{w.properties}</td>}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function OffensiveSpellTable({ rows, className, caption }: { rows: readonly OffensiveSpellRow[]; className: string; caption?: string }) {
  return (
    <table className={className}>
      {caption && <caption>{caption}</caption>}
      <thead>
        <tr>
          <th>Name</th>
          <th>Damage</th>
          <th>Range</th>
          <th>Level</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((s, i) => (
          <tr key={i}>
            <td>{s.name}</td>
            <td>{s.damage}</td>
            <td>{s.range}</td>
            <td>{s.level}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
