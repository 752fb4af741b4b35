// The background row and the "Choose Background" dialog: origin feat,
// skills, tool, ability increases and equipment of a 2024 background.
import { useState } from 'react';
import { ABILITIES, skillByField, type AbilityField } from '../../rules/catalogue/abilities';
import type { BackgroundDefinition } from '../../rules/catalogue/backgrounds';
import { allBackgrounds, applyBackground, findBackground, increaseIsValid, liveContext, removeBackground, skillGrantOf, type AbilityIncrease } from '../../rules/builder';
import type { CreatureRecord } from '../../rules/creature';
import { isPlainObject } from '../../shared/coerce';
import { Modal } from '../../ui/Modal';

const CODE = Object.fromEntries(ABILITIES.map((a) => [a.field, a.code])) as Record<AbilityField, string>;
const NAME = Object.fromEntries(ABILITIES.map((a) => [a.field, a.name])) as Record<AbilityField, string>;

function skillsText(background: BackgroundDefinition, long: boolean): string {
  return (background.skills ?? [])
    .map((grant) => {
      const skill = skillGrantOf(grant);
      const row = skill ? skillByField(skill.skill) : undefined;
      if (!row || !skill) return '';
      return (long ? row.longLabel : row.label) + (long && skill.level === 'expertise' ? ' (expertise)' : '');
    })
    .filter((s) => s !== '')
    .join(', ');
}

export function BackgroundRow(props: {
  record: CreatureRecord;
  customBackgrounds: readonly BackgroundDefinition[];
  change: (edit: (record: CreatureRecord) => CreatureRecord) => void;
}) {
  const { record, customBackgrounds, change } = props;
  const [open, setOpen] = useState(false);
  const applied = record.background ? findBackground(record.background, customBackgrounds) : undefined;
  return (
    <div className="cf-row cf-wrap cb-background">
      <span className="cf-label">Background</span>
      <span className="cf-grow" data-testid="background-summary">
        {applied ? (
          <>
            <strong>{applied.name}</strong>
            {applied.feat?.name && ` · feat: ${applied.feat.name}`}
            {skillsText(applied, false) && ` · skills: ${skillsText(applied, false)}`}
            {applied.tool && ` · tool: ${applied.tool}`}
          </>
        ) : (
          '— not set —'
        )}
      </span>
      <button type="button" className="ui-button" onClick={() => setOpen(true)}>
        {applied ? 'Change Background' : 'Set Background'}
      </button>
      {applied && (
        <button type="button" className="ui-button" onClick={() => change(removeBackground)}>
          Remove
        </button>
      )}
      {open && (
        <BackgroundDialog
          record={record}
          backgrounds={allBackgrounds(customBackgrounds)}
          onClose={() => setOpen(false)}
          onApply={(background, increase, equipment) => {
            change((r) => applyBackground(r, background, increase, equipment, liveContext()));
            setOpen(false);
          }}
        />
      )}
    </div>
  );
}

type Mode = 'two-one' | 'all-three';

/** The dialog's starting choices: the applied background's, else nothing chosen. */
function initialChoices(record: CreatureRecord): { id: string; mode: Mode; two: string; one: string; equipment: 'a' | 'b' } {
  const state = isPlainObject(record.background_state) ? record.background_state : {};
  const added = isPlainObject(state.added) ? state.added : {};
  const abilities = isPlainObject(added.abilities) ? (added.abilities as Record<string, number>) : {};
  const entries = Object.entries(abilities);
  const two = entries.find(([, v]) => v === 2)?.[0];
  const one = entries.find(([, v]) => v === 1)?.[0];
  const equipment = added.equipment === 'b' ? 'b' : 'a';
  if (!record.background) return { id: '', mode: 'two-one', two: '', one: '', equipment: 'a' };
  if (entries.length === 2 && two && one) return { id: record.background, mode: 'two-one', two, one, equipment };
  return { id: record.background, mode: 'all-three', two: '', one: '', equipment };
}

function BackgroundDialog(props: {
  record: CreatureRecord;
  backgrounds: BackgroundDefinition[];
  onClose: () => void;
  onApply: (background: BackgroundDefinition, increase: AbilityIncrease, equipment: 'a' | 'b') => void;
}) {
  const [choice, setChoice] = useState(() => initialChoices(props.record));
  const selected = props.backgrounds.find((b) => b.id === choice.id);
  const increase: AbilityIncrease | undefined =
    choice.mode === 'all-three'
      ? { mode: 'all-three' }
      : choice.two && choice.one
        ? { mode: 'two-one', plusTwo: choice.two as AbilityField, plusOne: choice.one as AbilityField }
        : undefined;
  const canApply = selected !== undefined && increaseIsValid(selected, increase);
  const items = (selected?.equipment_a_items ?? []).map((i) => (i.qty > 1 ? `${i.name} ×${i.qty}` : i.name)).join(', ');

  return (
    <Modal
      title="Choose Background"
      width={640}
      onClose={props.onClose}
      footer={
        <>
          <button type="button" className="ui-button" onClick={props.onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="ui-button ui-button-primary"
            disabled={!canApply}
            onClick={() => selected && increase && props.onApply(selected, increase, choice.equipment)}
          >
            Apply Background
          </button>
        </>
      }
    >
      <button type="button" className="cf-remove cb-close" aria-label="Close" onClick={props.onClose}>
        ×
      </button>
      <div className="cb-cards" role="listbox" aria-label="Backgrounds">
        {props.backgrounds.map((b) => (
          <button
            type="button"
            role="option"
            aria-selected={b.id === choice.id}
            key={b.id}
            className={`cb-card${b.id === choice.id ? ' cb-card-selected' : ''}`}
            onClick={() => setChoice({ id: b.id, mode: 'two-one', two: b.abilities[0] ?? '', one: b.abilities[1] ?? '', equipment: 'a' })}
          >
            <strong>{b.name}</strong>
            <small>{b.abilities.map((a) => CODE[a] ?? a).join(' / ')}</small>
          </button>
        ))}
      </div>
      {selected && (
        <div className="cb-background-detail">
          {selected.description && <p>{selected.description}</p>}
          <h4>Origin Feat</h4>
          <p>
            <strong>{selected.feat.name}</strong> — {selected.feat.desc}
          </p>
          <h4>Skill Proficiencies</h4>
          <p>{skillsText(selected, true)}</p>
          <h4>Tool Proficiency</h4>
          <p>{selected.tool}</p>
          <h4>Ability Score Improvement</h4>
          <label className="cf-check">
            <input type="radio" name="cb-increase" checked={choice.mode === 'two-one'} onChange={() => setChoice({ ...choice, mode: 'two-one' })} />
            <span>+2 in one, +1 in another</span>
          </label>
          {choice.mode === 'two-one' && (
            <div className="cf-grid">
              <label className="cf-field">
                <span className="cf-label">+2 to</span>
                <select className="cf-input" value={choice.two} onChange={(e) => setChoice({ ...choice, two: e.target.value, one: choice.one === e.target.value ? '' : choice.one })}>
                  <option value="">—</option>
                  {selected.abilities.map((a) => (
                    <option key={a} value={a}>
                      {NAME[a] ?? a}
                    </option>
                  ))}
                </select>
              </label>
              <label className="cf-field">
                <span className="cf-label">+1 to</span>
                <select className="cf-input" value={choice.one} onChange={(e) => setChoice({ ...choice, one: e.target.value })}>
                  <option value="">—</option>
                  {selected.abilities
                    .filter((a) => a !== choice.two)
                    .map((a) => (
                      <option key={a} value={a}>
                        {NAME[a] ?? a}
                      </option>
                    ))}
                </select>
              </label>
            </div>
          )}
          <label className="cf-check">
            <input type="radio" name="cb-increase" checked={choice.mode === 'all-three'} onChange={() => setChoice({ ...choice, mode: 'all-three' })} />
            <span>+1 in all three</span>
          </label>
          {choice.mode === 'all-three' && <p className="cf-hint">+1 each to {selected.abilities.map((a) => NAME[a] ?? a).join(', ')}.</p>}
          <h4>Starting Equipment</h4>
          <label className="cf-check">
            <input type="radio" name="cb-equipment" checked={choice.equipment === 'a'} onChange={() => setChoice({ ...choice, equipment: 'a' })} />
            <span>
              A: {items}
              {selected.equipment_a_gp > 0 && `, ${selected.equipment_a_gp} GP`}
            </span>
          </label>
          <label className="cf-check">
            <input type="radio" name="cb-equipment" checked={choice.equipment === 'b'} onChange={() => setChoice({ ...choice, equipment: 'b' })} />
            <span>B: {selected.equipment_b_gp} GP</span>
          </label>
        </div>
      )}
    </Modal>
  );
}
