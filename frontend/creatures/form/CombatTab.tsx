// Combat: armour class (and what gear makes of it), hit points, hit dice,
// speeds, initiative, damage and condition lists.
import { maxHitPoints } from '../../rules/character';
import { hitDicePoolText, armorClass } from '../../rules/derive';
import { characterHitDice, hitDiceUsed, hitDieBox } from '../logic/edits';
import { NUMBER_RULES, parseHitPoints, parseWholeNumber } from '../logic/validation';
import type { TabProps } from './context';
import { Section, TextField, TypedField } from './inputs';

const SPEEDS = [
  ['speed_walk', 'Walk'],
  ['speed_fly', 'Fly'],
  ['speed_swim', 'Swim'],
  ['speed_burrow', 'Burrow'],
  ['speed_climb', 'Climb'],
] as const;

const LISTS = [
  ['damage_vulnerabilities', 'Vulnerabilities'],
  ['damage_resistances', 'Resistances'],
  ['damage_immunities', 'Damage Immunities'],
  ['condition_immunities', 'Condition Immunities'],
] as const;

export function CombatTab({ record, state, change, type, playerCharacter: pc }: TabProps) {
  const gear = armorClass(pc ? { ...record, is_player_character: true } : record);
  const pool = pc ? characterHitDice(record) : [];
  // What the character's classes give; the typed value stands until the player takes this one.
  const fromClasses = pc ? maxHitPoints({ ...record, is_player_character: true }) : undefined;
  const whole = (field: keyof typeof NUMBER_RULES, label: string) => (
    <TypedField
      key={field}
      label={label}
      name={field}
      value={record[field] as number}
      invalid={state.invalid[field]}
      onCommit={(text) => type(field, text, parseWholeNumber(text, NUMBER_RULES[field]), (r, v) => ({ ...r, [field]: v }))}
    />
  );
  return (
    <div className="cf-tab">
      <div className="cf-grid">
        {whole('armor_class', 'Armor Class')}
        <TextField label="AC Description" value={record.armor_desc} placeholder="natural armor" onChange={(v) => change((r) => ({ ...r, armor_desc: v }))} />
      </div>
      {gear && (
        <div className="cf-note">
          <strong>Computed AC from gear</strong> {gear.total} — {gear.parts.join(' + ')} = {gear.total}
        </div>
      )}
      <div className="cf-grid">
        <TypedField
          label="Hit Points (avg)"
          name="hit_points"
          numeric={false}
          value={record.hit_points}
          invalid={state.invalid.hit_points}
          hint="A number, or a formula such as 8 + CON + (level - 1) * 5"
          onCommit={(text) => type('hit_points', text, parseHitPoints(text, record), (r, v) => ({ ...r, hit_points: v }))}
        />
        {fromClasses && (
          <div className="cf-note cf-wide" data-testid="hp-from-classes">
            <strong>Hit points from classes</strong> {fromClasses.total} — {fromClasses.parts.join(' ')}{' '}
            <button
              type="button"
              className="cf-link"
              disabled={record.hit_points === fromClasses.total}
              onClick={() => change((r) => ({ ...r, hit_points: fromClasses.total }))}
            >
              Use {fromClasses.total}
            </button>
          </div>
        )}
        <TextField label={pc ? 'Hit Dice (freeform)' : 'Hit Dice'} value={record.hit_dice} placeholder="5d8+10" onChange={(v) => change((r) => ({ ...r, hit_dice: v }))} />
      </div>
      {pc && (
        <Section title="Hit Dice Pool" action={<small className="cf-hint">Auto from class + multiclasses</small>}>
          {pool.length === 0 && <p className="cf-empty">Pick a class to populate the pool.</p>}
          {pool.map((entry) => {
            const used = hitDiceUsed(record, entry.type);
            return (
              <div className="cf-row cf-wrap" key={entry.type}>
                <span>
                  {entry.qty}
                  {entry.type}
                </span>
                <span>Used:</span>
                {Array.from({ length: entry.qty }, (_, i) => (
                  <input
                    key={i}
                    type="checkbox"
                    className="cf-box"
                    aria-label={`${entry.type} ${i + 1} used`}
                    checked={i < used}
                    onChange={(e) => change((r) => hitDieBox(r, entry.type, e.target.checked))}
                  />
                ))}
                <span>
                  {entry.qty - used} / {entry.qty} available
                </span>
              </div>
            );
          })}
          {pool.length > 0 && <div className="cf-hint">{hitDicePoolText(pool)}</div>}
        </Section>
      )}
      <Section title="Speed (feet)">
        <div className="cf-grid cf-grid-5">{SPEEDS.map(([field, label]) => whole(field, label))}</div>
      </Section>
      <div className="cf-grid">{whole('initiative_bonus', 'Initiative Bonus')}</div>
      <div className="cf-hint">Added to Dex modifier when rolling initiative</div>
      <Section title="Damage & Conditions">
        <div className="cf-grid">
          {LISTS.map(([field, label]) => (
            <TextField key={field} label={label} value={record[field]} placeholder="fire, cold" onChange={(v) => change((r) => ({ ...r, [field]: v }))} />
          ))}
        </div>
      </Section>
    </div>
  );
}
