// One class's choices panel: the decisions the class asks for at its level,
// then "Apply Class Choices" (and "Clear" once they are applied).
import { useState } from 'react';
import { SKILLS } from '../../rules/catalogue/abilities';
import type { ClassChoice } from '../../rules/catalogue/classes';
import { WEAPONS, expandWeaponProficiencies } from '../../rules/catalogue/weapons';
import type { RulesRegistry } from '../../rules/registry';
import {
  applyClassChoices,
  choicesFor,
  classSlot,
  isChoiceComplete,
  removeClassChoices,
  shownChoices,
  storedSelections,
  type ChoiceSelection,
  type ClassSelections,
  type ClassTarget,
} from '../../rules/builder';
import type { CreatureRecord } from '../../rules/creature';

const WEAPON_GROUPS = ['Simple Melee', 'Simple Ranged', 'Martial Melee', 'Martial Ranged', 'Other'] as const;

function weaponGroups(names: ReadonlySet<string>): Array<[string, Array<{ name: string; label: string }>]> {
  const groups = new Map<string, Array<{ name: string; label: string }>>(WEAPON_GROUPS.map((g) => [g, []]));
  for (const name of [...names].sort((a, b) => a.localeCompare(b))) {
    const row = WEAPONS.find((w) => w.name === name);
    const group = row ? `${row.category} ${row.kind}` : 'Other';
    groups.get(group)!.push({ name, label: row?.mastery ? `${name} — ${row.mastery}` : name });
  }
  return [...groups].filter(([, list]) => list.length > 0);
}

export function ClassChoicesPanel(props: {
  record: CreatureRecord;
  target: ClassTarget;
  registry: RulesRegistry;
  change: (edit: (record: CreatureRecord) => CreatureRecord) => void;
}) {
  const { record, target, registry, change } = props;
  const slot = classSlot(record, target);
  const [selections, setSelections] = useState<ClassSelections>(() => storedSelections(record, target));
  if (!slot || slot.className === '') return null;
  const shown = shownChoices(choicesFor(record, target, registry), slot.level);
  if (shown.length === 0) return null;
  const belongs = slot.state.class_id === slot.className;
  const complete = shown.every((c) => isChoiceComplete(c, selections[c.id]));
  const select = (id: string, selection: ChoiceSelection) => setSelections((s) => ({ ...s, [id]: selection }));
  const picksOf = (choice: ClassChoice) => {
    const s = selections[choice.id];
    return s && s.kind !== 'single' ? s.picks : [];
  };

  return (
    <section className="cf-section cb-choices" aria-label={`${slot.className} Choices`}>
      <div className="cf-section-head">
        <h3>{slot.className} Choices</h3>
        {belongs && (
          <button type="button" className="cf-link" onClick={() => change((r) => removeClassChoices(r, target))}>
            Clear
          </button>
        )}
      </div>
      <p className="cf-hint">Decisions every {slot.className} makes when they take the class.</p>
      {shown.map((choice) => {
        const n = choice.pick_count ?? (choice.kind === 'multi-weapons' ? 3 : 2);
        const picks = picksOf(choice);
        return (
          <fieldset className="cb-choice" key={choice.id}>
            <legend>{choice.label}</legend>
            {choice.desc && <p className="cf-hint">{choice.desc}</p>}
            {choice.kind === 'single' &&
              (choice.options ?? []).map((option) => (
                <label className="cf-check cb-option" key={option.id}>
                  <input
                    type="radio"
                    name={`${choice.id}-${target.kind === 'primary' ? 'primary' : target.id}`}
                    checked={selections[choice.id]?.kind === 'single' && (selections[choice.id] as { option_id: string }).option_id === option.id}
                    onChange={() => select(choice.id, { kind: 'single', option_id: option.id })}
                  />
                  <span>
                    <strong>{option.name}</strong> {option.desc}
                  </span>
                </label>
              ))}
            {choice.kind === 'multi-skills' && <SkillPicks record={record} n={n} picks={picks} onChange={(p) => select(choice.id, { kind: 'multi-skills', picks: p })} />}
            {choice.kind === 'multi-weapons' && <WeaponPicks record={record} n={n} picks={picks} onChange={(p) => select(choice.id, { kind: 'multi-weapons', picks: p })} />}
          </fieldset>
        );
      })}
      <button type="button" className="ui-button ui-button-primary" disabled={!complete} onClick={() => change((r) => applyClassChoices(r, target, registry, selections))}>
        Apply Class Choices
      </button>
    </section>
  );
}

function SkillPicks(props: { record: CreatureRecord; n: number; picks: string[]; onChange: (picks: string[]) => void }) {
  const proficient = SKILLS.filter((s) => props.record[s.field] !== null && props.record[s.field] !== undefined);
  if (proficient.length === 0) {
    return (
      <p className="cf-hint">
        No skill proficiencies on this character yet. Add proficiencies on the Saves &amp; Skills tab first, then Expertise will be selectable here.
      </p>
    );
  }
  return (
    <>
      <p className="cf-hint">
        Pick {props.n} from skills you&apos;re already proficient in ({props.picks.length}/{props.n})
      </p>
      <div className="cf-row cf-wrap">
        {proficient.map((s) => {
          const checked = props.picks.includes(s.field);
          return (
            <label className="cf-check" key={s.field}>
              <input
                type="checkbox"
                checked={checked}
                disabled={!checked && props.picks.length >= props.n}
                onChange={(e) => props.onChange(e.target.checked ? [...props.picks, s.field] : props.picks.filter((p) => p !== s.field))}
              />
              <span>{s.label}</span>
            </label>
          );
        })}
      </div>
    </>
  );
}

function WeaponPicks(props: { record: CreatureRecord; n: number; picks: string[]; onChange: (picks: string[]) => void }) {
  const known = expandWeaponProficiencies(props.record.weapon_proficiencies ?? '');
  const at = (i: number) => props.picks[i] ?? '';
  const set = (i: number, value: string) => {
    const next = Array.from({ length: props.n }, (_, k) => at(k));
    next[i] = value;
    props.onChange(next);
  };
  return (
    <>
      <p className="cf-hint">
        Pick {props.n} weapons {known.size > 0 ? 'from those you have proficiency with' : '(set Weapon Proficiencies field below to see a list)'}
      </p>
      {known.size === 0 && (
        <p className="cf-hint">No Weapon Proficiencies recorded — falling back to free-form input. Set them on this tab once you&apos;ve picked them.</p>
      )}
      <div className="cf-grid">
        {Array.from({ length: props.n }, (_, i) =>
          known.size > 0 ? (
            <select key={i} className="cf-input" aria-label={`Weapon ${i + 1}`} value={at(i)} onChange={(e) => set(i, e.target.value)}>
              <option value="">— Pick weapon {i + 1} —</option>
              {weaponGroups(known).map(([group, list]) => (
                <optgroup key={group} label={group}>
                  {list.map((w) => (
                    <option key={w.name} value={w.name} disabled={props.picks.includes(w.name) && at(i) !== w.name}>
                      {w.label}
                    </option>
                  ))}
                </optgroup>
              ))}
            </select>
          ) : (
            <input key={i} className="cf-input" aria-label={`Weapon ${i + 1}`} placeholder={`Weapon ${i + 1}`} value={at(i)} onChange={(e) => set(i, e.target.value)} />
          ),
        )}
      </div>
    </>
  );
}
