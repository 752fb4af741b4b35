// One spell entry as a bordered card: light inside the stat block, dark in the
// player console's popup.
import { useMemo } from 'react';
import type { SpellEntry } from '../../rules/creature';
import { spellCardView } from './lines';
import './statblock.css';

export interface SpellCardProps {
  spell: SpellEntry;
  typeLabel?: string | null;
  typeColor?: string;
  darkTheme?: boolean;
}

export function SpellCard({ spell, typeLabel, typeColor, darkTheme = false }: SpellCardProps) {
  const view = useMemo(() => spellCardView(spell), [spell]);
  const label = typeof typeLabel === 'string' ? typeLabel : '';
  return (
    <div className={darkTheme ? 'sc sc-dark' : 'sc sc-light'}>
      <div className="sc-name">
        <em>{view.name}</em>
        {view.prepared !== undefined && (
          <span className="sc-prepared" title={view.prepared ? 'Prepared' : 'Not prepared'}>
            {view.prepared ? '☒' : '☐'}
          </span>
        )}
      </div>
      {(label !== '' || view.school !== '') && (
        <div className="sc-kicker">
          {label !== '' && <span style={typeColor ? { color: typeColor } : undefined}>{label}</span>}
          {label !== '' && view.school !== '' && ' · '}
          {view.school !== '' && <span className="sc-school">{view.school}</span>}
        </div>
      )}
      {view.lines.map((line) => (
        <div key={line.label} className="sc-line">
          <span className="sc-label">{line.label}</span> {line.value}
        </div>
      ))}
      {view.description !== '' && <div className="sc-description">{view.description}</div>}
    </div>
  );
}
