// The class steps: a class's choices applied to the record (the primary class
// or one multiclass entry), re-applied when class, subclass or level change,
// withdrawn exactly; and the primary class's starting equipment.

import { isPlainObject, toFiniteNumber } from '../../shared/coerce';
import { isAbilityCode, type AbilityCode } from '../catalogue/abilities';
import { classBuild, classChoiceList, registryBuildLookup, type ClassBuild, type ClassChoice, type Grant } from '../catalogue/classes';
import { characterEdition } from '../character';
import type { CreatureRecord, InventoryItem, MulticlassEntry } from '../creature';
import type { RulesRegistry } from '../registry';
import { countedItems, gearItem, type BuildContext } from './gear';
import {
  appendSpell,
  appendTrait,
  dropTaggedTraits,
  grantArmor,
  grantListItem,
  grantSave,
  grantSkill,
  stringList,
  withdrawArmor,
  withdrawListItems,
  withdrawSave,
  withdrawSkill,
  withdrawSpells,
  type SkillAdded,
} from './proficiencies';
import { classChoiceTag, classTagPrefix, isStartingEquipmentTag, startingEquipmentTag, tagOf, type ClassTarget } from './tags';

export type ChoiceSelection = { kind: 'single'; option_id: string } | { kind: 'multi-skills' | 'multi-weapons'; picks: string[] };
export type ClassSelections = Record<string, ChoiceSelection>;

export interface ClassAdded {
  skills: SkillAdded[];
  weapons: string[];
  armor: string[];
  spells: string[];
  traits_count: number;
  saves: AbilityCode[];
  languages: string[];
}

export interface ClassState {
  class_id: string;
  subclass_id: string;
  applied_at_level: number;
  choices: ClassSelections;
  added: ClassAdded;
  starting_equipment?: 'A' | 'B';
  /** Gold the starting equipment added, so that returning it is exact. */
  starting_equipment_gp?: number;
}

const emptyAdded = (): ClassAdded => ({ skills: [], weapons: [], armor: [], spells: [], traits_count: 0, saves: [], languages: [] });

export const clampLevel = (value: unknown) => Math.min(20, Math.max(1, Math.floor(toFiniteNumber(value) ?? 1)));

interface Slot {
  className: string;
  subclass: string;
  level: number;
  state: Record<string, unknown>;
}

function multiclassEntry(record: CreatureRecord, id: string): MulticlassEntry | undefined {
  return (record.multiclasses ?? []).find((entry) => entry.id === id);
}

/** The class, subclass, level and stored state of a target; undefined for a multiclass entry that is gone. */
export function classSlot(record: CreatureRecord, target: ClassTarget): Slot | undefined {
  if (target.kind === 'primary') {
    return {
      className: (record.char_class ?? '').trim(),
      subclass: (record.char_subclass ?? '').trim(),
      level: clampLevel(record.char_level),
      state: isPlainObject(record.class_state) ? record.class_state : {},
    };
  }
  const entry = multiclassEntry(record, target.id);
  if (!entry) return undefined;
  return {
    className: (entry.class ?? '').trim(),
    subclass: (entry.subclass ?? '').trim(),
    level: clampLevel(entry.level),
    state: isPlainObject(entry.class_state) ? entry.class_state : {},
  };
}

function withState(record: CreatureRecord, target: ClassTarget, state: Record<string, unknown>): CreatureRecord {
  if (target.kind === 'primary') return { ...record, class_state: state };
  return { ...record, multiclasses: record.multiclasses.map((entry) => (entry.id === target.id ? { ...entry, class_state: state } : entry)) };
}

/** The class choice list of a target, with the multiclass kit for a multiclass entry. */
export function choicesFor(record: CreatureRecord, target: ClassTarget, registry?: RulesRegistry): ClassChoice[] {
  const slot = classSlot(record, target);
  if (!slot || slot.className === '') return [];
  return classChoiceList(slot.className, slot.subclass, registry, { multiclass: target.kind === 'multiclass', edition: characterEdition(record) });
}

export const choiceLevel = (choice: ClassChoice) => toFiniteNumber(choice.at_level) ?? 1;

/** The choices the panel asks about: neither automatic nor the builder's own, reached by the level. */
export function shownChoices(list: readonly ClassChoice[], level: number): ClassChoice[] {
  return list.filter((c) => c.kind !== 'auto' && c.synthetic !== true && choiceLevel(c) <= level);
}

export function isChoiceComplete(choice: ClassChoice, selection: ChoiceSelection | undefined): boolean {
  if (choice.kind === 'single') return selection?.kind === 'single' && selection.option_id !== '';
  if (choice.kind === 'multi-skills' || choice.kind === 'multi-weapons') {
    const picks = selection && selection.kind !== 'single' ? selection.picks.filter((p) => p.trim() !== '') : [];
    return picks.length === (choice.pick_count ?? 2);
  }
  return true;
}

/** Selections stored for this very class, else none. */
export function storedSelections(record: CreatureRecord, target: ClassTarget): ClassSelections {
  const slot = classSlot(record, target);
  if (!slot || slot.state.class_id !== slot.className || !isPlainObject(slot.state.choices)) return {};
  return slot.state.choices as ClassSelections;
}

/** Takes back everything the target's last application recorded. */
export function withdrawClassChoices(record: CreatureRecord, target: ClassTarget): CreatureRecord {
  const slot = classSlot(record, target);
  if (!slot) return record;
  const prefix = classTagPrefix(target);
  let next = dropTaggedTraits(record, (tag) => typeof tag === 'string' && tag.startsWith(prefix));
  const added = isPlainObject(slot.state.added) ? slot.state.added : {};
  for (const skill of Array.isArray(added.skills) ? added.skills : []) next = withdrawSkill(next, skill);
  next = withdrawListItems(next, 'weapon_proficiencies', stringList(added.weapons));
  for (const word of stringList(added.armor)) next = withdrawArmor(next, word);
  for (const code of stringList(added.saves)) if (isAbilityCode(code)) next = withdrawSave(next, code);
  next = withdrawListItems(next, 'languages', stringList(added.languages));
  return withdrawSpells(next, stringList(added.spells));
}

function applyGrant(record: CreatureRecord, grant: Grant, tag: string, added: ClassAdded): CreatureRecord {
  let next = record;
  for (const word of grant.armor ?? []) {
    const [r, changed] = grantArmor(next, word);
    next = r;
    if (changed) added.armor.push(word.toLowerCase());
  }
  for (const weapon of grant.weapons ?? []) {
    const [r, item] = grantListItem(next, 'weapon_proficiencies', weapon);
    next = r;
    if (item) added.weapons.push(item);
  }
  for (const language of grant.languages ?? []) {
    const [r, item] = grantListItem(next, 'languages', language);
    next = r;
    if (item) added.languages.push(item);
  }
  for (const code of grant.saves ?? []) {
    const [r, changed] = grantSave(next, code);
    next = r;
    if (changed) added.saves.push(code);
  }
  for (const skill of grant.skills ?? []) {
    const [r, entry] = grantSkill(next, skill);
    next = r;
    if (entry) added.skills.push(entry);
  }
  for (const trait of grant.traits ?? []) {
    next = appendTrait(next, trait.category, { name: trait.name, desc: trait.desc, __source: tag });
    added.traits_count += 1;
  }
  for (const spell of grant.spells ?? []) {
    const [r, changed] = appendSpell(next, { name: spell.name, level: spell.level ?? 0, prepared: spell.prepared !== false, __source: tag });
    next = r;
    if (changed) added.spells.push(spell.name);
  }
  return next;
}

/**
 * Applies a target's choices: withdraws the last application, then walks the
 * choice list up to the class level (automatic grants, the selected option of
 * each single choice, weapon picks, expertise picks) and stores the state.
 */
export function applyClassChoices(
  record: CreatureRecord,
  target: ClassTarget,
  registry: RulesRegistry | undefined,
  selections: ClassSelections = storedSelections(record, target),
): CreatureRecord {
  const slot = classSlot(record, target);
  if (!slot) return record;
  const list = choicesFor(record, target, registry);
  let next = withdrawClassChoices(record, target);
  const added = emptyAdded();
  for (const choice of list) {
    if (choiceLevel(choice) > slot.level) continue;
    const tag = (ending: string) => classChoiceTag(target, slot.className, choice.id, ending);
    const selection = selections[choice.id];
    if (choice.kind === 'auto') next = applyGrant(next, choice.adds ?? {}, tag('auto'), added);
    else if (choice.kind === 'single' && selection?.kind === 'single') {
      const option = choice.options?.find((o) => o.id === selection.option_id);
      if (option) next = applyGrant(next, option.adds ?? {}, tag(option.id), added);
    } else if (choice.kind === 'multi-weapons' && selection && selection.kind !== 'single') {
      for (const pick of selection.picks) {
        const [r, item] = grantListItem(next, 'weapon_proficiencies', pick);
        next = r;
        if (item) added.weapons.push(item);
      }
    } else if (choice.kind === 'multi-skills' && selection && selection.kind !== 'single') {
      for (const pick of selection.picks) {
        const [r, entry] = grantSkill(next, { skill: pick, level: 'expertise' });
        next = r;
        if (entry) added.skills.push(entry);
      }
    }
  }
  const state: Record<string, unknown> = {
    class_id: slot.className,
    subclass_id: slot.subclass,
    applied_at_level: slot.level,
    choices: selections,
    added,
  };
  if (target.kind === 'primary') keepStartingEquipment(slot.state, state);
  return withState(next, target, state);
}

function keepStartingEquipment(from: Record<string, unknown>, to: Record<string, unknown>): void {
  if (from.starting_equipment === 'A' || from.starting_equipment === 'B') {
    to.starting_equipment = from.starting_equipment;
    to.starting_equipment_gp = toFiniteNumber(from.starting_equipment_gp) ?? 0;
  }
}

/** "Clear": withdraws the choices and empties the state (the starting-equipment mark stays with what was taken). */
export function removeClassChoices(record: CreatureRecord, target: ClassTarget): CreatureRecord {
  const slot = classSlot(record, target);
  if (!slot) return record;
  const state: Record<string, unknown> = {};
  if (target.kind === 'primary') keepStartingEquipment(slot.state, state);
  return withState(withdrawClassChoices(record, target), target, state);
}

const applied = (state: Record<string, unknown>) => typeof state.class_id === 'string' && state.class_id !== '';

/**
 * The automatic re-application: a state that no longer matches its class,
 * subclass and level is applied again (with its selections when it belongs
 * to this class), or withdrawn when the class has nothing automatic to give.
 */
export function reconcileClass(record: CreatureRecord, target: ClassTarget, registry?: RulesRegistry): CreatureRecord {
  const slot = classSlot(record, target);
  if (!slot) return record;
  const { className, subclass, level, state } = slot;
  const belongs = applied(state) && state.class_id === className;
  if (belongs && state.subclass_id === subclass && state.applied_at_level === level) return record;
  if (belongs && className !== '') return applyClassChoices(record, target, registry);
  const cleared = applied(state) ? removeClassChoices(record, target) : record;
  if (className === '') return cleared;
  const list = choicesFor(cleared, target, registry);
  const automatic = list.some((c) => c.kind === 'auto' && choiceLevel(c) <= level);
  return automatic ? applyClassChoices(cleared, target, registry, {}) : cleared;
}

/** The primary class and every multiclass entry reconciled. */
export function reconcileClasses(record: CreatureRecord, registry?: RulesRegistry): CreatureRecord {
  let next = reconcileClass(record, { kind: 'primary' }, registry);
  for (const entry of next.multiclasses ?? []) next = reconcileClass(next, { kind: 'multiclass', id: entry.id }, registry);
  return next;
}

/** The build of the primary class under the character's edition. */
export function primaryBuild(record: CreatureRecord, registry?: RulesRegistry): ClassBuild | undefined {
  const name = (record.char_class ?? '').trim();
  return name === '' ? undefined : classBuild(name, registryBuildLookup(registry), characterEdition(record));
}

export function startingEquipmentTaken(record: CreatureRecord): 'A' | 'B' | undefined {
  const taken = isPlainObject(record.class_state) ? record.class_state.starting_equipment : undefined;
  return taken === 'A' || taken === 'B' ? taken : undefined;
}

/** Adds option A's items and gold, or option B's gold, once. */
export function takeStartingEquipment(record: CreatureRecord, option: 'A' | 'B', registry: RulesRegistry | undefined, ctx: BuildContext): CreatureRecord {
  const build = primaryBuild(record, registry);
  if (!build || startingEquipmentTaken(record)) return record;
  const className = record.char_class.trim();
  const tag = startingEquipmentTag(className, option);
  const edition = characterEdition(record);
  const gp = option === 'A' ? build.startingEquipment.optionA.gp : build.startingEquipment.optionB.gp;
  const items: InventoryItem[] =
    option === 'A' ? countedItems(build.startingEquipment.optionA.items).map(({ name, qty }) => gearItem(record, name, qty, tag, ctx, edition)) : [];
  return {
    ...record,
    inventory: [...(record.inventory ?? []), ...items],
    currency_gp: (toFiniteNumber(record.currency_gp) ?? 0) + gp,
    class_state: { ...record.class_state, starting_equipment: option, starting_equipment_gp: gp },
  };
}

/** Gives the starting equipment back: its items and (as far as it is left) its gold. */
export function returnStartingEquipment(record: CreatureRecord): CreatureRecord {
  if (!startingEquipmentTaken(record)) return record;
  const gp = toFiniteNumber(record.class_state.starting_equipment_gp) ?? 0;
  const state = { ...record.class_state };
  delete state.starting_equipment;
  delete state.starting_equipment_gp;
  return {
    ...record,
    inventory: (record.inventory ?? []).filter((item) => !isStartingEquipmentTag(tagOf(item))),
    currency_gp: Math.max(0, (toFiniteNumber(record.currency_gp) ?? 0) - gp),
    class_state: state,
  };
}
