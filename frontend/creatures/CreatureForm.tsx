// The creature editor form: one working copy of a creature record, edited
// tab by tab and sent only on Save. Used by the DM's library, the player's
// "new character" step and sheet, and the character editor page.
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type Ref } from 'react';
import { createCreature, saveCreature } from '../protocol/creatures-http';
import { listSpellLibrary } from '../protocol/spells-http';
import type { CreatureRecord } from '../rules/creature';
import type { RollRequest } from '../rules/dice';
import { ConfirmDialog } from '../ui/Modal';
import { TabPanel, Tabs, type TabItem } from '../ui/Tabs';
import { AbilitiesTab } from './form/AbilitiesTab';
import { BasicTab } from './form/BasicTab';
import { CombatTab } from './form/CombatTab';
import type { TabProps } from './form/context';
import { InventoryTab } from './form/InventoryTab';
import { LootTab } from './form/LootTab';
import { SkillsTab } from './form/SkillsTab';
import { SpellsTab } from './form/SpellsTab';
import { TraitsTab } from './form/TraitsTab';
import { WeaponsTab } from './form/WeaponsTab';
import { clearInvalid, edit, hasChanges, openForm, refuseSave, saveProblem, setPortrait, settle, submitLabel, typed, withSpellLibrary } from './logic/working-copy';
import './creatures.css';

export interface CreatureFormProps {
  creature?: Readonly<Record<string, unknown>>;
  isPlayerCharacter?: boolean;
  /** Text fields appended on save (a new character's owner). */
  extraFields?: Readonly<Record<string, string>>;
  submitLabel?: string;
  onSave: (record: CreatureRecord) => void;
  onCancel: () => void;
  /** Announces the inspiration rolls; views with a socket pass their roll sender. */
  onRoll?: (roll: RollRequest) => void;
  /** For a host that closes the form itself (Escape, a click outside its dialog). */
  ref?: Ref<CreatureFormHandle>;
}

export interface CreatureFormHandle {
  /** What the Cancel button does: asks first when the working copy has changes. */
  cancel(): void;
}

const PC_TABS: TabItem[] = [
  { id: 'basic', label: 'Basic' },
  { id: 'combat', label: 'Combat' },
  { id: 'abilities', label: 'Ability Scores' },
  { id: 'skills', label: 'Skills & Saves' },
  { id: 'traits', label: 'Traits & Actions' },
  { id: 'spells', label: 'Spells' },
  { id: 'inventory', label: 'Inventory' },
  { id: 'weapons', label: 'Weapons' },
];
const MONSTER_TABS: TabItem[] = [...PC_TABS.slice(0, 7), { id: 'loot', label: 'Loot' }];

export function CreatureForm({ ref, ...props }: CreatureFormProps) {
  const pc = props.isPlayerCharacter === true;
  const [state, setState] = useState(() => openForm(props.creature, { playerCharacter: pc }));
  const [tab, setTab] = useState('basic');
  const [saving, setSaving] = useState(false);
  const [confirmCancel, setConfirmCancel] = useState(false);
  const formRef = useRef<HTMLFormElement>(null);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  // The whole spell library, once, to complete spells that carry only a name.
  useEffect(() => {
    const controller = new AbortController();
    void listSpellLibrary({}, { signal: controller.signal }).then((result) => {
      if (!controller.signal.aborted && result.ok) setState((s) => withSpellLibrary(s, result.data));
    });
    return () => controller.abort();
  }, []);

  const upload = state.portrait;
  const blobUrl = useMemo(() => (upload ? URL.createObjectURL(upload) : ''), [upload]);
  useEffect(() => () => {
    if (blobUrl) URL.revokeObjectURL(blobUrl);
  }, [blobUrl]);
  const imagePath = typeof state.record.image_path === 'string' && state.record.image_path !== '' ? state.record.image_path : '';
  const preview = blobUrl || (imagePath ? `/uploads/${imagePath}` : pc ? '/uploads/creatures/default_player.png' : '');

  const tabProps: TabProps = {
    state,
    record: state.record,
    playerCharacter: pc,
    change: useCallback((fn) => setState((s) => edit(s, fn)), []),
    settle: useCallback((fn) => setState((s) => settle(s, fn)), []),
    type: useCallback((key, text, parsed, write) => setState((s) => typed(s, key, text, parsed, write)), []),
    forget: useCallback((prefix, fn) => setState((s) => edit(clearInvalid(s, prefix), fn)), []),
    update: useCallback((fn) => setState(fn), []),
    onRoll: props.onRoll,
    say: useCallback((message: string) => setState((s) => ({ ...s, message })), []),
  };

  const save = async () => {
    const problem = saveProblem(state);
    if (problem) {
      setState((s) => refuseSave(s, problem));
      return;
    }
    setSaving(true);
    setState((s) => ({ ...s, message: '' }));
    const extra = props.extraFields ?? {};
    const result =
      state.record.id !== undefined
        ? await saveCreature(state.record.id, { ...state.record, ...extra }, upload)
        : await createCreature(state.record, upload, extra);
    if (!live.current) return;
    setSaving(false);
    if (result.ok) props.onSave(result.data);
    else setState((s) => ({ ...s, message: result.error }));
  };

  // A new tab starts at its top: on a phone the previous tab may have been scrolled far down.
  const selectTab = (id: string) => {
    setTab(id);
    const form = formRef.current;
    if (form && form.getBoundingClientRect().top < 0) form.scrollIntoView({ block: 'start' });
  };

  const cancel = () => (hasChanges(state) ? setConfirmCancel(true) : props.onCancel());
  useImperativeHandle(ref, () => ({ cancel }));
  const tabs = pc ? PC_TABS : MONSTER_TABS;

  return (
    <form
      ref={formRef}
      className={`cf ${pc ? 'cf-pc' : 'cf-monster'}`}
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        void save();
      }}
    >
      <div className="cf-tabs">
        <Tabs label="Creature editor" idPrefix="cf" tabs={tabs} active={tab} onSelect={selectTab} />
      </div>
      {state.message && (
        <div className="cf-message" role="alert">
          {state.message}
        </div>
      )}
      <TabPanel idPrefix="cf" id={tab}>
        {tab === 'basic' && <BasicTab {...tabProps} preview={preview} hasPortrait={Boolean(upload || imagePath)} onPortrait={(file) => setState((s) => setPortrait(s, file))} />}
        {tab === 'combat' && <CombatTab {...tabProps} />}
        {tab === 'abilities' && <AbilitiesTab {...tabProps} />}
        {tab === 'skills' && <SkillsTab {...tabProps} />}
        {tab === 'traits' && <TraitsTab {...tabProps} />}
        {tab === 'spells' && <SpellsTab {...tabProps} />}
        {tab === 'inventory' && <InventoryTab {...tabProps} />}
        {tab === 'weapons' && <WeaponsTab {...tabProps} />}
        {tab === 'loot' && <LootTab {...tabProps} />}
      </TabPanel>
      <div className="cf-actions">
        <button type="button" className="ui-button" onClick={cancel}>
          Cancel
        </button>
        <button type="submit" className="ui-button ui-button-primary" disabled={saving}>
          {saving ? 'Saving...' : submitLabel(state, props.submitLabel)}
        </button>
      </div>
      {confirmCancel && (
        <ConfirmDialog
          title="Discard changes?"
          message="This form has changes that are not saved. Leave without saving them?"
          confirmLabel="Discard"
          cancelLabel="Keep editing"
          danger
          onConfirm={() => {
            setConfirmCancel(false);
            props.onCancel();
          }}
          onCancel={() => setConfirmCancel(false)}
        />
      )}
    </form>
  );
}

export default CreatureForm;
