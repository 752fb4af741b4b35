// One spell's fields, for a new spell or a stored one. A stored spell can be
// refilled from the SRD reference; nothing is stored until Save.
import { useState } from 'react';
import { SpellCard } from '../../creatures/statblock';
import { refreshSpellFromSrd, type SrdRuleset } from '../../protocol/spell-scan-http';
import { LEVEL_LABELS, SAVE_ABILITIES, SCHOOLS, spellDraft, toggleClass, type SpellDraft } from './logic';

export interface SpellEditorProps {
  initial: SpellDraft;
  classes: readonly string[];
  ruleset: SrdRuleset;
  heading?: string;
  error?: string;
  saving?: boolean;
  onSave: (spell: SpellDraft) => void;
  onCancel: () => void;
}

export function SpellEditor({ initial, classes, ruleset, heading, error, saving, onSave, onCancel }: SpellEditorProps) {
  const [spell, setSpell] = useState(initial);
  const [refresh, setRefresh] = useState<
    { state: 'idle' | 'running' } | { state: 'done' } | { state: 'missing'; tip: string } | { state: 'error'; message: string }
  >({
    state: 'idle',
  });
  const set = <K extends keyof SpellDraft>(key: K, value: SpellDraft[K]) => setSpell((s) => ({ ...s, [key]: value }));
  const setDamage = (index: number, field: 'damage' | 'damage_type', value: string) =>
    setSpell((s) => ({ ...s, damage_entries: s.damage_entries.map((e, i) => (i === index ? { ...e, [field]: value } : e)) }));

  const refill = async () => {
    if (spell.id === undefined) return;
    setRefresh({ state: 'running' });
    const result = await refreshSpellFromSrd(spell.id, ruleset);
    if (result.ok) {
      setSpell(spellDraft(result.data));
      setRefresh({ state: 'done' });
    } else if (result.status === 404) setRefresh({ state: 'missing', tip: result.error });
    else setRefresh({ state: 'error', message: result.error });
  };

  return (
    <form
      className="dm-spell-editor"
      aria-label={heading ?? `Edit ${initial.name}`}
      onSubmit={(e) => {
        e.preventDefault();
        onSave(spell);
      }}
    >
      {heading && <h4 className="dm-section-title">{heading}</h4>}
      {spell.id !== undefined && (
        <div className="dm-spell-card">
          <SpellCard spell={spell} darkTheme typeLabel={spell.type === 'combat' ? 'Combat' : 'Utility'} />
        </div>
      )}
      {error && (
        <p className="dm-error-note" role="alert">
          {error}
        </p>
      )}
      <label className="ui-field">
        <span className="ui-field-label">Name</span>
        <input className="ui-input" value={spell.name} onChange={(e) => set('name', e.target.value)} />
      </label>
      <div className="dm-spell-grid">
        <select className="ui-input" aria-label="Level" value={spell.level} onChange={(e) => set('level', Number(e.target.value))}>
          {LEVEL_LABELS.map((label, level) => (
            <option key={label} value={level}>
              {label}
            </option>
          ))}
        </select>
        <select className="ui-input" aria-label="School" value={spell.school} onChange={(e) => set('school', e.target.value)}>
          <option value="">School —</option>
          {SCHOOLS.map((s) => (
            <option key={s}>{s}</option>
          ))}
        </select>
        <select
          className="ui-input"
          aria-label="Type"
          value={spell.type}
          onChange={(e) => set('type', e.target.value === 'combat' ? 'combat' : 'utility')}
        >
          <option value="utility">Utility</option>
          <option value="combat">Combat</option>
        </select>
      </div>
      <div className="dm-spell-grid">
        <label className="ui-field">
          <span className="ui-field-label">Casting Time</span>
          <input className="ui-input" value={spell.casting_time} onChange={(e) => set('casting_time', e.target.value)} />
        </label>
        <label className="ui-field">
          <span className="ui-field-label">Range/Area</span>
          <input className="ui-input" value={spell.range_area} onChange={(e) => set('range_area', e.target.value)} />
        </label>
        <label className="ui-field">
          <span className="ui-field-label">Duration</span>
          <input className="ui-input" value={spell.duration} onChange={(e) => set('duration', e.target.value)} />
        </label>
      </div>
      <div className="dm-spell-grid">
        <select
          className="ui-input"
          aria-label="Attack or save"
          value={spell.attack_save}
          onChange={(e) => set('attack_save', e.target.value as SpellDraft['attack_save'])}
        >
          <option value="">Attack/Save —</option>
          <option value="melee">Melee</option>
          <option value="ranged">Ranged</option>
          <option value="save">Save</option>
        </select>
        {spell.attack_save === 'save' && (
          <select
            className="ui-input"
            aria-label="Save ability"
            value={spell.save_ability}
            onChange={(e) => set('save_ability', e.target.value)}
          >
            <option value="">—</option>
            {SAVE_ABILITIES.map((a) => (
              <option key={a}>{a}</option>
            ))}
          </select>
        )}
      </div>
      <div className="dm-spell-components">
        Components:
        {(['comp_v', 'comp_s', 'comp_m'] as const).map((key) => (
          <label key={key} className="dm-check">
            <input type="checkbox" checked={spell[key]} onChange={(e) => set(key, e.target.checked)} /> {key.slice(-1).toUpperCase()}
          </label>
        ))}
        {spell.comp_m && (
          <input
            className="ui-input"
            aria-label="Material component"
            placeholder="Material component"
            value={spell.comp_m_text}
            onChange={(e) => set('comp_m_text', e.target.value)}
          />
        )}
      </div>
      <div className="dm-spell-damage">
        <span className="ui-field-label">Damage entries</span>
        <button
          type="button"
          className="ui-button"
          onClick={() => set('damage_entries', [...spell.damage_entries, { damage: '', damage_type: '' }])}
        >
          + Add
        </button>
        {spell.damage_entries.map((entry, i) => (
          <div key={i} className="dm-spell-damage-row">
            <input
              className="ui-input"
              aria-label="Damage dice"
              placeholder="2d6"
              value={entry.damage}
              onChange={(e) => setDamage(i, 'damage', e.target.value)}
            />
            <input
              className="ui-input"
              aria-label="Damage type"
              placeholder="Fire"
              value={entry.damage_type}
              onChange={(e) => setDamage(i, 'damage_type', e.target.value)}
            />
            <button
              type="button"
              className="ui-button"
              aria-label="Remove damage entry"
              onClick={() =>
                set(
                  'damage_entries',
                  spell.damage_entries.filter((_, j) => j !== i),
                )
              }
            >
              ✕
            </button>
          </div>
        ))}
      </div>
      <fieldset className="dm-spell-classes">
        <legend className="ui-field-label">Allowed classes</legend>
        {classes.map((name) => (
          <label key={name} className="dm-check">
            <input
              type="checkbox"
              checked={spell.allowed_classes.includes(name)}
              onChange={(e) => set('allowed_classes', toggleClass(spell.allowed_classes, name, e.target.checked))}
            />{' '}
            {name}
          </label>
        ))}
      </fieldset>
      <label className="ui-field">
        <span className="ui-field-label">Extra Effects</span>
        <textarea className="ui-input" rows={2} value={spell.extra_effects} onChange={(e) => set('extra_effects', e.target.value)} />
      </label>
      <label className="ui-field">
        <span className="ui-field-label">Description</span>
        <textarea className="ui-input" rows={4} value={spell.description} onChange={(e) => set('description', e.target.value)} />
      </label>
      {spell.id !== undefined && (
        <div className="dm-spell-refresh">
          <button
            type="button"
            className="ui-button"
            title="Overwrite body fields with canonical data from open5e (SRD)"
            disabled={refresh.state === 'running'}
            onClick={() => void refill()}
          >
            {refresh.state === 'running' ? 'Fetching…' : 'Refresh from open5e'}
          </button>
          <span className="dm-muted">SRD {ruleset}</span>
          {refresh.state === 'done' && <span className="dm-ok-note">Refreshed.</span>}
          {refresh.state === 'missing' && (
            <span className="dm-error-note" title={refresh.tip}>
              Not in open5e
            </span>
          )}
          {refresh.state === 'error' && <span className="dm-error-note">Error: {refresh.message}</span>}
        </div>
      )}
      <div className="dm-spell-actions">
        <button type="submit" className="ui-button ui-button-primary" disabled={saving}>
          Save
        </button>
        <button type="button" className="ui-button" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
