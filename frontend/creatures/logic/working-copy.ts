// The form's working copy: opening a record, the derived passes that follow
// every edit, typed values that fail their rule, and what Save may send.
// Nothing here talks to the server; the form sends through frontend/protocol.

import { dataUrlFile } from '../../protocol/ai-http';
import { armorClass, recomputeProficientTotals } from '../../rules/derive';
import type { CreatureRecord } from '../../rules/creature';
import { creatureFormFields, newCreatureRecord, readCreatureRecord, type CreatureFormFields } from '../../rules/creature';
import { toFiniteNumber } from '../../shared/coerce';
import { enrichSpells, indexSpellLibrary } from './spells';
import { NAME_REQUIRED, type Parsed } from './validation';

export interface InvalidInput {
  /** The text as typed, kept in the field. */
  text: string;
  error: string;
}

export interface FormState {
  /** The copy as opened, after the derived passes: what "changed" compares with. */
  opened: CreatureRecord;
  record: CreatureRecord;
  /** Fields whose typed text failed its rule, by field key. */
  invalid: Readonly<Record<string, InvalidInput>>;
  /** A portrait waiting to be uploaded with the next save. */
  portrait?: Blob;
  portraitChanged: boolean;
  /** The message box above the tab content. */
  message: string;
  /** The spell library by name, once loaded: named spells without texts are completed from it. */
  spellIndex?: ReadonlyMap<string, Readonly<Record<string, unknown>>>;
}

/**
 * The passes that follow every edit: proficient saves and skills recomputed
 * from scores and the proficiency bonus, and the armour class from gear when
 * gear applies and its total differs. Numbers come from frontend/rules only.
 */
export function derived(record: CreatureRecord): CreatureRecord {
  const next = recomputeProficientTotals(record);
  const gear = armorClass(next);
  if (gear && gear.total !== next.armor_class) return { ...next, armor_class: gear.total };
  return next;
}

/** The working copy of `creature` (or of a blank record), with its pending portrait. */
export function openForm(
  creature: Readonly<Record<string, unknown>> | undefined,
  options: { playerCharacter?: boolean; now?: number } = {},
): FormState {
  const playerCharacter = options.playerCharacter === true;
  const fresh = newCreatureRecord({ playerCharacter });
  let record: CreatureRecord = fresh;
  let portrait: Blob | undefined;
  if (creature) {
    const { image_data: imageData, ...rest } = creature;
    record = { ...fresh, ...readCreatureRecord(rest) };
    for (const field of ['senses', 'inventory', 'spells', 'loot', 'movement_actions'] as const) {
      if (!Array.isArray(record[field])) record[field] = [] as never;
    }
    if (playerCharacter && record.senses.length === 0) record.senses = [{ type: 'normal', range: 0 }];
    if (toFiniteNumber(record.passive_perception) === undefined) record.passive_perception = 10;
    for (const coin of ['currency_gp', 'currency_sp', 'currency_cp'] as const) {
      if (toFiniteNumber(record[coin]) === undefined) record[coin] = 0;
    }
    if (typeof imageData === 'string') portrait = dataUrlFile(imageData, `ai-${options.now ?? Date.now()}`);
  }
  record = derived(record);
  return { opened: record, record, invalid: {}, portrait, portraitChanged: false, message: '' };
}

/** An edit of the record; the derived passes follow it. A name complaint goes once there is a name. */
export function edit(state: FormState, change: (record: CreatureRecord) => CreatureRecord): FormState {
  const record = enriched(derived(change(state.record)), state.spellIndex);
  if (!state.invalid.name || typeof record.name !== 'string' || record.name.trim() === '') return { ...state, record };
  const invalid = { ...state.invalid };
  delete invalid.name;
  return { ...state, record, invalid };
}

/**
 * A pass the form makes by itself as it opens (a class's automatic choices, a
 * race's innate spells): applied to both copies, so Save stores it but Cancel
 * does not take it for the user's change. Edits made meanwhile stay changes.
 */
export function settle(state: FormState, change: (record: CreatureRecord) => CreatureRecord): FormState {
  const pass = (record: CreatureRecord) => enriched(derived(change(record)), state.spellIndex);
  return { ...state, opened: pass(state.opened), record: pass(state.record) };
}

function enriched(record: CreatureRecord, index: FormState['spellIndex']): CreatureRecord {
  if (!index) return record;
  const spells = enrichSpells(record.spells, index);
  return spells === record.spells ? record : { ...record, spells };
}

/**
 * The spell library has loaded: spells of the opened record are completed
 * (on both copies, so that is not a change of the user's) and so is every
 * spell named later.
 */
export function withSpellLibrary(state: FormState, library: ReadonlyArray<Readonly<Record<string, unknown>>>): FormState {
  const spellIndex = indexSpellLibrary(library);
  return { ...state, spellIndex, opened: enriched(state.opened, spellIndex), record: enriched(state.record, spellIndex) };
}

/**
 * A typed value: accepted, it is written and any earlier complaint about the
 * field goes; refused, the record keeps its last good value and the field
 * keeps the text with the reason.
 */
export function typed<T>(
  state: FormState,
  key: string,
  text: string,
  parsed: Parsed<T>,
  write: (record: CreatureRecord, value: T) => CreatureRecord,
): FormState {
  if (!parsed.ok) return { ...state, invalid: { ...state.invalid, [key]: { text, error: parsed.error } } };
  const invalid = { ...state.invalid };
  delete invalid[key];
  return { ...edit(state, (r) => write(r, parsed.value)), invalid };
}

/** Forgets a refused field (its row was removed). */
export function clearInvalid(state: FormState, prefix: string): FormState {
  const invalid = Object.fromEntries(Object.entries(state.invalid).filter(([key]) => !key.startsWith(prefix)));
  return { ...state, invalid };
}

export function setPortrait(state: FormState, portrait: Blob): FormState {
  return { ...state, portrait, portraitChanged: true };
}

/** True when Cancel should ask first. */
export function hasChanges(state: FormState): boolean {
  return state.portraitChanged || Object.keys(state.invalid).length > 0 || JSON.stringify(state.record) !== JSON.stringify(state.opened);
}

export const FIX_FIELDS_FIRST = 'Some fields need fixing before saving';

/** Why Save cannot go ahead, or undefined. */
export function saveProblem(state: FormState): string | undefined {
  if (typeof state.record.name !== 'string' || state.record.name.trim() === '') return NAME_REQUIRED;
  if (Object.keys(state.invalid).length > 0) return FIX_FIELDS_FIRST;
  return undefined;
}

/** The form after a refused Save: the reason in the message box, and at the name field when that is it. */
export function refuseSave(state: FormState, problem: string): FormState {
  if (problem !== NAME_REQUIRED) return { ...state, message: problem };
  return { ...state, message: problem, invalid: { ...state.invalid, name: { text: state.record.name, error: problem } } };
}

/** The text parts Save sends for the working copy (the portrait and extra fields travel beside them). */
export function saveFields(state: FormState): CreatureFormFields {
  return creatureFormFields(state.record);
}

/** The button's text. */
export function submitLabel(state: FormState, label?: string): string {
  return label ?? (state.record.id !== undefined ? 'Update Creature' : 'Create Creature');
}
