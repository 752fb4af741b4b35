// Basic: portrait, identity, the player's character builder and tracking, or the
// monster's challenge rating; proficiencies, languages, perception and senses.
import { useRef, useState } from 'react';
import { ALIGNMENTS, CREATURE_SIZES, CREATURE_TYPES, SENSE_RANGES, SENSE_TYPES } from '../../rules/creature';
import { CHALLENGE_RATINGS } from '../../rules/catalogue/vocabulary';
import { useRegistryVersion } from '../../plugins/react';
import { pluginRegistry, rulesRegistryOf } from '../../plugins/registry';
import { classResources, passivePerception, type ClassResource } from '../../rules/derive';
import { canGrant } from '../logic/inspiration';
import { GrantDialog, InspirationBand } from './Inspiration';
import { PortraitGenerator } from './PortraitGenerator';
import { LanguagePicker } from '../LanguagePicker';
import { CharacterBuilder } from '../builder/CharacterBuilder';
import {
  addSense,
  autoPassivePerception,
  canUseResource,
  deathSaveBox,
  removeAt,
  resetResources,
  resourceRemaining,
  restoreResource,
  setChallengeRating,
  setSenseRange,
  setSenseType,
  spendResource,
} from '../logic/edits';
import { concentrationSpells } from '../logic/spells';
import { NUMBER_RULES, parseWholeNumber } from '../logic/validation';
import type { TabProps } from './context';
import { Check, RemoveButton, Section, SelectField, TextField, TypedField, choices } from './inputs';

const SENSE_LABELS: Record<string, string> = {
  normal: 'Normal Vision', darkvision: 'Darkvision', truesight: 'Truesight', blindsight: 'Blindsight', tremorsense: 'Tremorsense',
};
const capitalised = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);

const RULES = rulesRegistryOf(pluginRegistry);

export function BasicTab(props: TabProps & { preview: string; hasPortrait: boolean; onPortrait: (file: File) => void }) {
  const { record, state, change, type, playerCharacter: pc } = props;
  const fileInput = useRef<HTMLInputElement>(null);
  const [granting, setGranting] = useState<ClassResource | undefined>(undefined);
  const number = (field: keyof typeof NUMBER_RULES, label: string, extra: { hint?: string } = {}) => (
    <TypedField
      label={label}
      name={field}
      value={record[field] as number}
      invalid={state.invalid[field]}
      hint={extra.hint}
      onCommit={(text) => type(field, text, parseWholeNumber(text, NUMBER_RULES[field]), (r, v) => ({ ...r, [field]: v }))}
    />
  );
  const concentration = concentrationSpells(record.spells);
  // The DM's custom classes bring their resources through the page's registry.
  useRegistryVersion();
  const resources = pc ? classResources({ ...record, is_player_character: true }, RULES) : [];
  const perceptionProficient = record.skill_perception !== null && record.skill_perception !== undefined;

  return (
    <div className="cf-tab">
      <div className="cf-portrait-row">
        <button type="button" className="cf-portrait" onClick={() => fileInput.current?.click()} title="Click to upload">
          {props.preview ? <img src={props.preview} alt="Portrait" /> : <span aria-hidden="true">🐉</span>}
          <span className="cf-portrait-note">Click to upload</span>
        </button>
        <input
          ref={fileInput}
          type="file"
          accept="image/*"
          hidden
          onChange={(e) => {
            const file = e.target.files?.[0];
            if (file) props.onPortrait(file);
            e.target.value = '';
          }}
        />
        <div className="cf-grid">
          <TextField
            label="Name *"
            name="name"
            value={record.name}
            placeholder="Goblin"
            required
            error={state.invalid.name?.error}
            onChange={(name) => change((r) => ({ ...r, name }))}
          />
          <SelectField label="Size" value={record.size} options={choices(CREATURE_SIZES, capitalised)} onChange={(size) => change((r) => ({ ...r, size }))} />
          <SelectField label="Type" value={record.creature_type} options={choices(CREATURE_TYPES)} onChange={(v) => change((r) => ({ ...r, creature_type: v }))} />
          {!pc && <TextField label="Subtype" value={record.subtype} placeholder="(any race)" onChange={(v) => change((r) => ({ ...r, subtype: v }))} />}
          {pc && <PortraitGenerator record={record} hasPreview={props.hasPortrait} onImage={props.onPortrait} />}
          <SelectField label="Alignment" wide={pc} value={record.alignment} options={choices(ALIGNMENTS)} onChange={(v) => change((r) => ({ ...r, alignment: v }))} />
        </div>
      </div>

      {pc && (
        <CharacterBuilder
          record={record}
          change={change}
          settle={props.settle}
          levelFields={
            <div className="cf-grid">
              {number('char_level', 'Level')}
              {number('char_xp', 'XP')}
            </div>
          }
        />
      )}

      {pc && (
        <Section title="Player Character Tracking">
          <Check label="Heroic Inspiration" checked={record.heroic_inspiration === true} onChange={(v) => change((r) => ({ ...r, heroic_inspiration: v }))} />
          {(['death_save_successes', 'death_save_failures'] as const).map((field) => (
            <div className="cf-row" key={field}>
              <span>{field === 'death_save_successes' ? 'Death Save Successes:' : 'Failures:'}</span>
              {[0, 1, 2].map((i) => (
                <input
                  key={i}
                  type="checkbox"
                  className="cf-box"
                  aria-label={`${field === 'death_save_successes' ? 'Success' : 'Failure'} ${i + 1}`}
                  checked={i < (Number(record[field]) || 0)}
                  onChange={(e) => change((r) => deathSaveBox(r, field, e.target.checked))}
                />
              ))}
            </div>
          ))}
          <div className="cf-row cf-wrap">
            <span>Armor &amp; Shield Proficiencies</span>
            {(
              [
                ['prof_light_armor', 'Light Armor'],
                ['prof_medium_armor', 'Medium Armor'],
                ['prof_heavy_armor', 'Heavy Armor'],
                ['prof_shields', 'Shields'],
              ] as const
            ).map(([field, label]) => (
              <Check key={field} label={label} checked={record[field] === true} onChange={(v) => change((r) => ({ ...r, [field]: v }))} />
            ))}
          </div>
          <SelectField
            label="Concentrating On"
            value={record.concentrating_on}
            options={[
              { value: '', label: 'Not concentrating' },
              ...(concentration.length > 0
                ? choices(concentration)
                : [{ value: '__none', label: '(no spells with "concentration" in Duration)', disabled: true }]),
            ]}
            onChange={(v) => change((r) => ({ ...r, concentrating_on: v }))}
          />
          <div className="cf-hint">Pulls from spells whose Duration contains &quot;concentration&quot;.</div>
        </Section>
      )}

      {pc && <InspirationBand record={record} update={props.update} onRoll={props.onRoll} />}

      {pc && resources.length > 0 && (
        <Section title="Resources" action={<button type="button" className="cf-link" onClick={() => change(resetResources)}>Reset all (long rest)</button>}>
          {resources.map((res) => {
            const remaining = resourceRemaining(record, res);
            return (
              <div className="cf-row cf-resource" key={res.id}>
                <span className="cf-grow">
                  {res.label}
                  {res.note && <small className="cf-hint"> {res.note}</small>}
                </span>
                <span>
                  {remaining === null ? '∞' : remaining} / {res.total === null ? '∞' : res.total}
                </span>
                <button type="button" className="cf-small" title="Use one" disabled={!canUseResource(record, res)} onClick={() => change((r) => spendResource(r, res))}>
                  −
                </button>
                <button type="button" className="cf-small" title="Restore one" disabled={(record.resource_state?.[res.id]?.used ?? 0) <= 0} onClick={() => change((r) => restoreResource(r, res))}>
                  +
                </button>
                {canGrant(res) && (
                  <button type="button" className="cf-small" title="Grant the die to another character" disabled={!canUseResource(record, res)} onClick={() => setGranting(res)}>
                    Grant →
                  </button>
                )}
              </div>
            );
          })}
        </Section>
      )}

      {!pc && (
        <div className="cf-grid">
          <SelectField
            label="Challenge Rating"
            value={record.challenge_rating}
            options={CHALLENGE_RATINGS.map(([rating]) => ({ value: rating, label: rating }))}
            onChange={(v) => change((r) => setChallengeRating(r, v))}
          />
          {number('xp', 'XP')}
        </div>
      )}

      <div className="cf-grid">
        {number('proficiency_bonus', 'Proficiency Bonus')}
        <div className="cf-field cf-wide">
          <span className="cf-label">Languages</span>
          <LanguagePicker value={record.languages} onChange={(languages) => change((r) => ({ ...r, languages }))} />
        </div>
        <TextField label="Tool Proficiencies" wide value={record.tool_proficiencies} placeholder="e.g. Thieves' Tools, Lute, Smith's Tools" onChange={(v) => change((r) => ({ ...r, tool_proficiencies: v }))} />
        <TextField label="Weapon Proficiencies" wide value={record.weapon_proficiencies} placeholder="e.g. Simple weapons, Longsword, Shortbow" onChange={(v) => change((r) => ({ ...r, weapon_proficiencies: v }))} />
        {number('passive_perception', 'Passive Perception', { hint: `= 10 + Wis mod${perceptionProficient ? ' + Prof bonus' : ''} (${passivePerception(record)})` })}
        <div className="cf-field">
          <button type="button" className="cf-link" title="10 + Wis mod + Prof bonus (if perception is checked)" onClick={() => change(autoPassivePerception)}>
            Auto-calc
          </button>
        </div>
      </div>

      {granting && <GrantDialog resource={granting} record={record} change={change} onRoll={props.onRoll} onClose={() => setGranting(undefined)} />}

      <Section title="Senses" action={<button type="button" className="cf-link" onClick={() => change(addSense)}>+ Add</button>}>
        {record.senses.length === 0 && <p className="cf-empty">No senses — click + Add to define vision</p>}
        {record.senses.map((sense, i) => (
          <div className="cf-row" key={i}>
            <select className="cf-input" aria-label="Sense" value={sense.type} onChange={(e) => change((r) => setSenseType(r, i, e.target.value))}>
              {[...SENSE_TYPES, ...(SENSE_TYPES.includes(sense.type as never) ? [] : [sense.type])].map((t) => (
                <option key={t} value={t}>
                  {SENSE_LABELS[t] ?? t}
                </option>
              ))}
            </select>
            {sense.type !== 'normal' && (
              <select className="cf-input" aria-label="Range" value={sense.range || 60} onChange={(e) => change((r) => setSenseRange(r, i, Number(e.target.value)))}>
                {SENSE_RANGES.map((ft) => (
                  <option key={ft} value={ft}>
                    {ft} ft
                  </option>
                ))}
              </select>
            )}
            <RemoveButton label="Remove sense" onClick={() => change((r) => ({ ...r, senses: removeAt(r.senses, i) }))} />
          </div>
        ))}
      </Section>
    </div>
  );
}

