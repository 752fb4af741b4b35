// A creature record in the printed-manual style, for monsters and player
// characters. Read-only: it offers no roll buttons.
import { Fragment, useMemo, useState } from 'react';
import type { CreatureRecord, SpellEntry } from '../../rules/creature';
import { statBlockView, type StatLine, type TraitSection } from './lines';
import { SpellCard } from './SpellCard';
import './statblock.css';

export interface StatBlockProps {
  creature: Readonly<Record<string, unknown>> | CreatureRecord | null | undefined;
  /** Lets a host mark a copy, such as a print-only one. */
  className?: string;
}

const COMBAT_COLOR = '#b91c1c';
const UTILITY_COLOR = '#1d4ed8';

function Line({ line }: { line: StatLine }) {
  return (
    <p className="sb-line">
      <strong>{line.label}</strong> {line.italic ? <em>{line.value}</em> : line.value}
    </p>
  );
}

function Traits({ section }: { section: TraitSection }) {
  return (
    <section className="sb-section print-section">
      {section.title && <h3 className="sb-title">{section.title}</h3>}
      {section.intro && <p className="sb-trait">{section.intro}</p>}
      {section.entries.map((entry, i) => (
        <p key={i} className="sb-trait">
          {entry.name !== '' && (
            <strong>
              <em>{entry.name}.</em>
            </strong>
          )}{' '}
          {entry.desc}
        </p>
      ))}
    </section>
  );
}

function spellKey(spell: SpellEntry, i: number): string {
  return typeof spell.id === 'number' ? `id-${spell.id}` : `at-${i}`;
}

function Portrait({ src }: { src: string }) {
  // A portrait whose file is gone leaves no broken-image mark on the page.
  const [failed, setFailed] = useState(false);
  if (failed) return null;
  return <img className="sb-portrait portrait" src={src} alt="" onError={() => setFailed(true)} />;
}

export function StatBlock({ creature, className }: StatBlockProps) {
  const view = useMemo(() => (creature ? statBlockView(creature) : null), [creature]);
  if (!view) return null;
  return (
    <article className={className ? `sb stat-block ${className}` : 'sb stat-block'}>
      {view.portrait && <Portrait key={view.portrait} src={view.portrait} />}
      <section className="sb-section print-section sb-heading">
        <h2 className="sb-name">{view.name}</h2>
        {view.typeLine !== '' && (
          <p className="sb-type">
            <em>{view.typeLine}</em>
          </p>
        )}
        {view.classLine !== '' && <p className="sb-class">{view.classLine}</p>}
        {view.levelLine !== '' && <p className="sb-class">{view.levelLine}</p>}
      </section>
      <hr className="sb-rule" />
      <section className="sb-section print-section">
        {view.core.map((line) => (
          <Line key={line.label} line={line} />
        ))}
      </section>
      <hr className="sb-rule" />
      <section className="sb-section print-section sb-abilities">
        {view.abilities.map((a) => (
          <div key={a.code} className="sb-ability">
            <div className="sb-ability-code">{a.code}</div>
            <div>
              <span className="sb-nowrap">{a.score}</span> <span className="sb-nowrap">({a.modifier})</span>
            </div>
          </div>
        ))}
      </section>
      <hr className="sb-rule" />
      {view.details.length > 0 && (
        <section className="sb-section print-section">
          {view.details.map((line) => (
            <Line key={line.label} line={line} />
          ))}
        </section>
      )}
      {view.traits.map((section) => (
        <Fragment key={section.title ?? ''}>
          <Traits section={section} />
        </Fragment>
      ))}
      {view.weapons.length > 0 && (
        <section className="sb-section print-section">
          <h3 className="sb-title">Weapons</h3>
          {view.weapons.map((w, i) => (
            <div key={i} className="sb-weapon">
              <p className="sb-line">
                <strong>{w.name}</strong>
                {w.equipped && ' ★'} <span className="sb-nowrap">{w.attack} to hit</span>
                {w.range !== '' && <>, {w.range}</>}
              </p>
              {w.damage.map((d, j) => (
                <p key={j} className="sb-sub">
                  Damage: {d}
                </p>
              ))}
              {w.properties !== '' && <p className="sb-sub">Properties: {w.properties}</p>}
              {w.mastery !== '' && <p className="sb-sub">Mastery: {w.mastery}</p>}
            </div>
          ))}
        </section>
      )}
      {view.inventory && (
        <section className="sb-section print-section">
          <h3 className="sb-title">Inventory</h3>
          {view.inventory.currency !== '' && (
            <p className="sb-line">
              <strong>Currency:</strong> {view.inventory.currency}
            </p>
          )}
          {view.inventory.rows.length > 0 && (
            <table className="sb-table">
              <thead>
                <tr>
                  <th>Item</th>
                  <th>Qty</th>
                  <th>Notes</th>
                </tr>
              </thead>
              <tbody>
                {view.inventory.rows.map((row, i) => (
                  <tr key={i}>
                    <td>
                      {row.equipped ? (
                        <>
                          <strong>{row.name}</strong> (equipped)
                        </>
                      ) : (
                        row.name
                      )}
                      {row.attunement !== '' && <> {row.attunement}</>}
                    </td>
                    <td>{row.qty}</td>
                    <td className="sb-notes">{row.notes}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </section>
      )}
      {view.spellcasting && (
        <section className="sb-section print-section sb-spellcasting">
          <h3 className="sb-title">Spellcasting</h3>
          {view.spellcasting.casting.map((line) => (
            <p key={line.ability} className="sb-line">
              <strong>{line.ability}:</strong> <span className="sb-nowrap">Mod: {line.modifier}</span> ·{' '}
              <span className="sb-nowrap">Save DC: {line.saveDc}</span> · <span className="sb-nowrap">Atk: {line.attack}</span>
            </p>
          ))}
          {view.spellcasting.levels.map((level) => (
            <div key={level.level} className="sb-spell-level">
              <h4 className="sb-level-heading">
                {level.heading}
                {level.slots && (
                  <span className="sb-slots">
                    {' '}
                    ({level.slots.remaining}/{level.slots.total} slots) {level.slots.boxes}
                  </span>
                )}
              </h4>
              <div className="sb-spell-grid spell-grid">
                {level.combat.map((spell, i) => (
                  <SpellCard key={spellKey(spell, i)} spell={spell} typeLabel="⚔ Combat" typeColor={COMBAT_COLOR} />
                ))}
                {level.utility.map((spell, i) => (
                  <SpellCard key={spellKey(spell, i)} spell={spell} typeLabel="◈ Utility" typeColor={UTILITY_COLOR} />
                ))}
              </div>
            </div>
          ))}
        </section>
      )}
    </article>
  );
}
