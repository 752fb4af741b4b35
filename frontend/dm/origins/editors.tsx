// The race, background and class editors: each edits its own copy in a modal
// and sends nothing before Save; what keeps a record from being saved is said
// at its field.
import { useState, type ReactNode } from 'react';
import { LanguagePicker } from '../../creatures/LanguagePicker';
import { notifyCustomClassesChanged } from '../../plugins/custom-classes';
import { saveHomebrew, type HomebrewEntry, type HomebrewKind } from '../../protocol/homebrew-http';
import { Modal } from '../../ui';
import {
  AbilityToggles,
  ItemRows,
  NameTags,
  OptionToggles,
  RowList,
  SelectField,
  SkillGrid,
  SpellPicker,
  TagList,
  TextField,
  WholeField,
} from './controls';
import { CREATURE_TYPES } from '../../rules/creature';
import {
  ABILITY_CODES,
  ARMOR_OPTIONS,
  addWeaponTag,
  checkRecord,
  commaList,
  HIT_DICE,
  newResource,
  RACE_EDITIONS,
  removeWeaponTag,
  renameResource,
  RESOURCE_DICE,
  saveBody,
  SENSE_TYPES,
  SIZES,
  spellPicks,
  toggleWeaponCategory,
  TRAIT_SECTIONS,
  traitsOf,
  weaponParts,
  WEAPON_OPTIONS,
  wholeNumber,
  withFixedSize,
  withSectionTraits,
  withSizeChoices,
  type BackgroundRecord,
  type ClassRecord,
  type FieldErrors,
  type RaceRecord,
} from './logic';

export interface EditorProps<R> {
  title: string;
  kind: HomebrewKind;
  initial: R;
  /** The stored entry's id; none for a new one. */
  id?: number;
  /** The other entries of the kind, for the duplicate-name check. */
  others: readonly HomebrewEntry[];
  onClose: () => void;
  onSaved: () => void;
}

/** The editor's copy, its field errors and its save. */
function useEditor<R extends { name: string } & Record<string, unknown>>({ kind, initial, id, others, onClose, onSaved }: EditorProps<R>) {
  const [record, setRecord] = useState<R>(initial);
  const [errors, setErrors] = useState<FieldErrors>({});
  const [failure, setFailure] = useState('');
  const [saving, setSaving] = useState(false);
  const set = (change: Partial<R>) => setRecord((r) => ({ ...r, ...change }));
  async function save() {
    const found = checkRecord(kind, record, others, id);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    setSaving(true);
    setFailure('');
    const result = await saveHomebrew(kind, saveBody(kind, record), id);
    setSaving(false);
    if (!result.ok) {
      setFailure(result.error || `HTTP ${result.status}`);
      return;
    }
    if (kind === 'classes') notifyCustomClassesChanged();
    onSaved();
    onClose();
  }
  return { record, set, setRecord, errors, failure, saving, save };
}

function EditorFrame({
  title,
  onClose,
  onSave,
  saving,
  failure,
  children,
}: {
  title: string;
  onClose: () => void;
  onSave: () => void;
  saving: boolean;
  failure: string;
  children: ReactNode;
}) {
  return (
    <Modal
      title={title}
      onClose={onClose}
      width={640}
      footer={
        <>
          {failure && (
            <p className="origins-field-error" role="alert">
              {failure}
            </p>
          )}
          <button type="button" className="ui-button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="ui-button ui-button-primary" disabled={saving} onClick={onSave}>
            {saving ? 'Saving…' : 'Save'}
          </button>
        </>
      }
    >
      <div className="origins-editor">{children}</div>
    </Modal>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="origins-section">
      <h4>{title}</h4>
      {children}
    </section>
  );
}

const LanguagesField = ({ value, onChange }: { value: readonly string[]; onChange: (next: string[]) => void }) => (
  <LanguagePicker value={value.join(', ')} onChange={(text) => onChange(commaList(text))} />
);

// ---------------------------------------------------------------- race

export function RaceEditor(props: EditorProps<RaceRecord>) {
  const { record: r, set, errors, failure, saving, save } = useEditor(props);
  const topLevel = r.parent_id === null;
  return (
    <EditorFrame title={props.title} onClose={props.onClose} onSave={() => void save()} saving={saving} failure={failure}>
      <TextField label="Name" value={r.name} error={errors.name} onChange={(name) => set({ name })} />
      <div className="origins-columns">
        <SelectField
          label="Edition"
          value={r.edition}
          options={RACE_EDITIONS.map((e) => [e.value, e.label] as const)}
          onChange={(edition) => set({ edition })}
        />
        <SelectField
          label="Creature Type"
          value={r.creature_type}
          options={CREATURE_TYPES.map((t) => [t, t] as const)}
          onChange={(creature_type) => set({ creature_type })}
        />
      </div>
      <TextField label="Description" rows={3} value={r.description} onChange={(description) => set({ description })} />
      {topLevel && (
        <TextField
          label="Sub-Race Label (optional, e.g. Lineage / Ancestry / Heritage)"
          value={r.subraceLabel}
          onChange={(subraceLabel) => set({ subraceLabel })}
        />
      )}
      <Section title="Speeds">
        <div className="origins-columns">
          <WholeField label="Walk" value={r.setsSpeed} onChange={(t) => set({ setsSpeed: wholeNumber(t) })} />
          <WholeField label="Fly" value={r.speed_fly} onChange={(t) => set({ speed_fly: wholeNumber(t) })} />
          <WholeField label="Swim" value={r.speed_swim} onChange={(t) => set({ speed_swim: wholeNumber(t) })} />
          <WholeField label="Climb" value={r.speed_climb} onChange={(t) => set({ speed_climb: wholeNumber(t) })} />
          <WholeField label="Burrow" value={r.speed_burrow} onChange={(t) => set({ speed_burrow: wholeNumber(t) })} />
        </div>
      </Section>
      <Section title="Size">
        <SelectField
          label="Fixed Size"
          value={r.setsSize ?? ''}
          options={[['', '— choose below —'], ...SIZES.map((s) => [s, s] as const)]}
          onChange={(size) => set(withFixedSize(r, size || null))}
        />
        <fieldset className="origins-toggles">
          <legend>Or restricted choices (multi-select)</legend>
          {SIZES.map((s) => (
            <button
              key={s}
              type="button"
              className="origins-toggle"
              aria-pressed={r.sizeChoices.includes(s)}
              onClick={() =>
                set(
                  withSizeChoices(
                    r,
                    r.sizeChoices.includes(s)
                      ? r.sizeChoices.filter((c) => c !== s)
                      : SIZES.filter((z) => z === s || r.sizeChoices.includes(z)),
                  ),
                )
              }
            >
              {s}
            </button>
          ))}
        </fieldset>
      </Section>
      <Section title="Senses">
        <RowList
          rows={r.setsSenses}
          onChange={(setsSenses) => set({ setsSenses })}
          make={() => ({ type: 'darkvision', range: 60 })}
          addLabel="+ add row"
        >
          {(sense, setSense) => (
            <>
              <SelectField
                label="Sense"
                value={sense.type}
                options={SENSE_TYPES.map((t) => [t, t] as const)}
                onChange={(type) => setSense({ ...sense, type })}
              />
              <WholeField label="ft." value={sense.range} onChange={(t) => setSense({ ...sense, range: wholeNumber(t) })} />
            </>
          )}
        </RowList>
      </Section>
      <Section title="Damage Resistances">
        <TextField
          label="Damage Resistances"
          placeholder="fire, poison, …"
          value={r.addsResistances.join(', ')}
          onChange={(t) => set({ addsResistances: commaList(t) })}
        />
      </Section>
      <Section title="Languages">
        <LanguagesField value={r.addsLanguages} onChange={(addsLanguages) => set({ addsLanguages })} />
      </Section>
      <Section title="Innate Spells">
        <SelectField
          label="Casting Ability"
          value={r.castingAbility}
          options={[['', '— none —'], ...ABILITY_CODES.map((a) => [a, a] as const)]}
          onChange={(castingAbility) => set({ castingAbility })}
        />
        <RowList
          rows={r.addsSpells}
          onChange={(addsSpells) => set({ addsSpells })}
          make={() => ({ name: '', minLevel: 1, prepared: true })}
          addLabel="+ add row"
        >
          {(spell, setSpell) => (
            <>
              <TextField label="Spell name" value={spell.name} onChange={(name) => setSpell({ ...spell, name })} />
              <WholeField
                label="unlocks at level"
                value={spell.minLevel || 1}
                onChange={(t) => setSpell({ ...spell, minLevel: wholeNumber(t, 1) })}
              />
              <label className="dm-check">
                <input
                  type="checkbox"
                  checked={spell.prepared !== false}
                  onChange={(e) => setSpell({ ...spell, prepared: e.target.checked })}
                />{' '}
                Prepared
              </label>
            </>
          )}
        </RowList>
      </Section>
      <Section title="Skill Proficiencies">
        <SkillGrid value={r.addsSkills} onChange={(addsSkills) => set({ addsSkills })} />
      </Section>
      {TRAIT_SECTIONS.map((section) => (
        <Section key={section.category} title={section.title}>
          <RowList
            rows={traitsOf(r.traits, section.category)}
            onChange={(list) => set({ traits: withSectionTraits(r.traits, section.category, list) })}
            make={() => ({ name: '', desc: '', category: section.category })}
            addLabel={section.add}
          >
            {(trait, setTrait) => (
              <>
                <TextField
                  label={section.placeholder}
                  placeholder={section.placeholder}
                  value={trait.name}
                  onChange={(name) => setTrait({ ...trait, name })}
                />
                <TextField label="Description" rows={2} value={trait.desc} onChange={(desc) => setTrait({ ...trait, desc })} />
              </>
            )}
          </RowList>
        </Section>
      ))}
    </EditorFrame>
  );
}

// ---------------------------------------------------------------- background

const ABILITY_FULL = [
  ['strength', 'STR'],
  ['dexterity', 'DEX'],
  ['constitution', 'CON'],
  ['intelligence', 'INT'],
  ['wisdom', 'WIS'],
  ['charisma', 'CHA'],
] as const;

export function BackgroundEditor(props: EditorProps<BackgroundRecord>) {
  const { record: b, set, errors, failure, saving, save } = useEditor(props);
  return (
    <EditorFrame title={props.title} onClose={props.onClose} onSave={() => void save()} saving={saving} failure={failure}>
      <TextField label="Name *" value={b.name} error={errors.name} onChange={(name) => set({ name })} />
      <TextField label="Description" rows={3} value={b.description} onChange={(description) => set({ description })} />
      <Section title="Ability Scores (player chooses +2/+1 or +1/+1/+1 across these three)">
        <div className="origins-columns">
          {[0, 1, 2].map((i) => (
            <SelectField
              key={i}
              label={`Ability ${i + 1}`}
              value={b.abilities[i] ?? 'strength'}
              options={ABILITY_FULL}
              onChange={(a) => set({ abilities: [0, 1, 2].map((j) => (j === i ? a : (b.abilities[j] ?? 'strength'))) })}
            />
          ))}
        </div>
      </Section>
      <Section title="Origin Feat">
        <TextField
          label="Feat name (e.g. Magic Initiate (Cleric))"
          value={b.feat.name}
          onChange={(name) => set({ feat: { ...b.feat, name } })}
        />
        <TextField label="Feat description" rows={3} value={b.feat.desc} onChange={(desc) => set({ feat: { ...b.feat, desc } })} />
      </Section>
      <Section title="Skill Proficiencies (homebrew may grant expertise)">
        <SkillGrid value={b.skills} onChange={(skills) => set({ skills })} />
      </Section>
      <TextField label="Tool Proficiency" placeholder="e.g. Thieves' Tools" value={b.tool} onChange={(tool) => set({ tool })} />
      <Section title="Starting Equipment Package A">
        <ItemRows rows={b.equipment_a_items} onChange={(equipment_a_items) => set({ equipment_a_items })} />
        <div className="origins-columns">
          <WholeField label="Package A bonus GP" value={b.equipment_a_gp} onChange={(t) => set({ equipment_a_gp: wholeNumber(t) })} />
          <WholeField label="Package B GP" value={b.equipment_b_gp} onChange={(t) => set({ equipment_b_gp: wholeNumber(t) })} />
        </div>
      </Section>
    </EditorFrame>
  );
}

// ---------------------------------------------------------------- class

const MODES = [
  ['all', 'all of (single ability or e.g. Paladin’s STR + CHA)'],
  ['any', 'any of (e.g. Fighter’s STR or DEX)'],
] as const;

export function ClassEditor(props: EditorProps<ClassRecord>) {
  const { record: c, set, errors, failure, saving, save } = useEditor(props);
  const weapons = weaponParts(c.weapons);
  const mc = c.multiclass;
  // Shown by level; the stored order stays as it is.
  const byLevel = c.features.map((f, index) => ({ f, index })).sort((a, b) => a.f.at_level - b.f.at_level);
  const setFeature = (index: number, change: Partial<ClassRecord['features'][number]>) =>
    set({ features: c.features.map((f, i) => (i === index ? { ...f, ...change } : f)) });
  return (
    <EditorFrame title={props.title} onClose={props.onClose} onSave={() => void save()} saving={saving} failure={failure}>
      <TextField label="Name *" value={c.name} error={errors.name} onChange={(name) => set({ name })} />
      <TextField label="Description" rows={3} value={c.description} onChange={(description) => set({ description })} />
      <Section title="Core Traits">
        <SelectField
          label="Hit Die"
          value={c.hitDie}
          options={HIT_DICE.map((d) => [d, d] as const)}
          onChange={(hitDie) => set({ hitDie })}
        />
        <SelectField
          label="Primary Ability mode"
          value={c.primary.mode}
          options={MODES}
          onChange={(mode) => set({ primary: { ...c.primary, mode: mode as 'all' | 'any' } })}
        />
        <AbilityToggles
          label="Primary Abilities"
          value={c.primary.abilities}
          onChange={(abilities) => set({ primary: { ...c.primary, abilities } })}
        />
        <AbilityToggles label="Saving Throw Proficiencies (typically 2)" value={c.saves} onChange={(saves) => set({ saves })} />
        <OptionToggles label="Armor Training" value={c.armor} options={ARMOR_OPTIONS} onChange={(armor) => set({ armor })} />
        <fieldset className="origins-toggles">
          <legend>Weapons</legend>
          {WEAPON_OPTIONS.map((o) => (
            <button
              key={o}
              type="button"
              className="origins-toggle"
              aria-pressed={weapons.categories.includes(o)}
              onClick={() => set({ weapons: toggleWeaponCategory(c.weapons, o) })}
            >
              {o}
            </button>
          ))}
          <p className="dm-hint">Add bespoke weapons (e.g. &quot;Martial (Light)&quot;) with the + button.</p>
          <TagList
            label="weapon group"
            tags={weapons.tags}
            placeholder="Custom weapon group"
            onAdd={(typed) => set({ weapons: addWeaponTag(c.weapons, typed) })}
            onRemove={(tag) => set({ weapons: removeWeaponTag(c.weapons, tag) })}
          />
        </fieldset>
      </Section>
      <Section title="Starting Equipment">
        <h5>Option A — Bundle</h5>
        <ItemRows
          rows={c.startingEquipment.optionA.items}
          onChange={(items) => set({ startingEquipment: { ...c.startingEquipment, optionA: { ...c.startingEquipment.optionA, items } } })}
          removeLabel="×"
        />
        <div className="origins-columns">
          <WholeField
            label="+ gp"
            value={c.startingEquipment.optionA.gp}
            onChange={(t) =>
              set({ startingEquipment: { ...c.startingEquipment, optionA: { ...c.startingEquipment.optionA, gp: wholeNumber(t) } } })
            }
          />
          <WholeField
            label="Option B — Flat gp"
            value={c.startingEquipment.optionB.gp}
            onChange={(t) => set({ startingEquipment: { ...c.startingEquipment, optionB: { gp: wholeNumber(t) } } })}
          />
        </div>
      </Section>
      <Section title="Multiclass">
        <div className="origins-columns">
          <SelectField
            label="Prereq mode"
            value={mc.prereq.mode}
            options={[
              ['all', 'all of'],
              ['any', 'any of'],
            ]}
            onChange={(mode) => set({ multiclass: { ...mc, prereq: { ...mc.prereq, mode: mode as 'all' | 'any' } } })}
          />
          <WholeField
            label="Min score"
            value={mc.prereq.min}
            onChange={(t) => {
              const n = wholeNumber(t, 13);
              set({ multiclass: { ...mc, prereq: { ...mc.prereq, min: n >= 1 && n <= 30 ? n : 13 } } });
            }}
          />
        </div>
        <AbilityToggles
          label="Prereq abilities"
          value={mc.prereq.abilities}
          onChange={(abilities) => set({ multiclass: { ...mc, prereq: { ...mc.prereq, abilities } } })}
        />
        <OptionToggles
          label="Grants on multiclass — Armor"
          value={mc.grants.armor}
          options={ARMOR_OPTIONS}
          onChange={(armor) => set({ multiclass: { ...mc, grants: { ...mc.grants, armor } } })}
        />
        <OptionToggles
          label="Grants on multiclass — Weapons"
          value={mc.grants.weapons}
          options={WEAPON_OPTIONS}
          onChange={(w) => set({ multiclass: { ...mc, grants: { ...mc.grants, weapons: w } } })}
        />
      </Section>
      <Section title="Languages Granted">
        <p className="dm-hint">
          Languages auto-added at level 1, the same way Druids learn Druidic. New entries land in the shared /api/languages registry so
          other characters and NPC chat see them too. Empty = the class grants no languages.
        </p>
        <LanguagesField value={c.grantsLanguages} onChange={(grantsLanguages) => set({ grantsLanguages })} />
      </Section>
      <Section title="Subclasses">
        <NameTags
          label="subclass"
          value={c.subclasses}
          placeholder="Subclass name (e.g. Path of the Storm)"
          onChange={(subclasses) => set({ subclasses })}
        />
      </Section>
      <Section title="Class Features by Level">
        <p className="dm-hint">
          Listed per level + optional subclass scope. Surface in the Class Features stat block when the player reaches the level on that
          class.
        </p>
        {byLevel.map(({ f, index }) => (
          <div key={index} className="origins-row origins-feature">
            <div className="origins-columns">
              <WholeField
                label="Level"
                value={f.at_level}
                error={errors[`features.${index}.at_level`]}
                onChange={(t) => setFeature(index, { at_level: wholeNumber(t, 1) })}
              />
              <SelectField
                label="Subclass scope"
                value={f.subclass}
                options={[['', 'All (base class)'], ...c.subclasses.map((s) => [s, s] as const)]}
                onChange={(subclass) => setFeature(index, { subclass })}
              />
            </div>
            <TextField label="Name" value={f.name} onChange={(name) => setFeature(index, { name })} />
            <TextField label="Description" rows={2} value={f.desc} onChange={(desc) => setFeature(index, { desc })} />
            <SpellPicker picks={spellPicks(f.spells)} onChange={(spells) => setFeature(index, { spells })} />
            <button type="button" className="origins-link" onClick={() => set({ features: c.features.filter((_, i) => i !== index) })}>
              remove
            </button>
          </div>
        ))}
        <button
          type="button"
          className="origins-link"
          onClick={() => set({ features: [...c.features, { at_level: 1, subclass: '', name: '', desc: '', spells: [] }] })}
        >
          + add feature
        </button>
      </Section>
      <Section title="Custom Resources">
        <p className="dm-hint">
          Counters with a name + scaling formula + reset cadence. Spend = consume one (rolls the die if set). Grant = pick a player to
          receive it (Bardic-Inspiration-style — uses the recipient&apos;s inspiration_die slot).
        </p>
        {c.resources.map((res, i) => {
          const setRes = (change: Partial<typeof res>) =>
            set({ resources: c.resources.map((r, j) => (j === i ? { ...r, ...change } : r)) });
          return (
            <div key={i} className="origins-row">
              <TextField
                label="Display name"
                placeholder="e.g. Storm Surge"
                value={res.label}
                onChange={(label) => set({ resources: renameResource(c.resources, i, label) })}
              />
              <div className="origins-columns">
                <SelectField
                  label="Action"
                  value={res.action}
                  options={[
                    ['spend', 'Spend (consume one)'],
                    ['grant', 'Grant (give to another player)'],
                  ]}
                  onChange={(action) => setRes({ action: action as 'spend' | 'grant' })}
                />
                <SelectField
                  label="Resets on"
                  value={res.rest}
                  options={[
                    ['short', 'Short Rest'],
                    ['long', 'Long Rest'],
                  ]}
                  onChange={(rest) => setRes({ rest: rest as 'short' | 'long' })}
                />
                <SelectField
                  label="Die (optional)"
                  value={res.die}
                  options={[['', '— no die —'], ...RESOURCE_DICE.map((d) => [d, d] as const)]}
                  onChange={(die) => setRes({ die })}
                />
              </div>
              <TextField
                label="Total formula"
                placeholder="e.g. CHA, level, level/2"
                value={res.total_formula}
                error={errors[`resources.${i}.total_formula`]}
                onChange={(total_formula) => setRes({ total_formula })}
              />
              <TextField label="Note (shown to the player)" value={res.note} onChange={(note) => setRes({ note })} />
              <button type="button" className="origins-link" onClick={() => set({ resources: c.resources.filter((_, j) => j !== i) })}>
                remove resource
              </button>
            </div>
          );
        })}
        <button type="button" className="origins-link" onClick={() => set({ resources: [...c.resources, newResource()] })}>
          + add resource
        </button>
      </Section>
    </EditorFrame>
  );
}
