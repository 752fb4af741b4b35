// Multiclass entries: adding, changing and removing further classes, the
// prerequisite check and the total-level line.

import { toFiniteNumber } from '../../shared/coerce';
import { ABILITIES, ABILITY_FIELD } from '../catalogue/abilities';
import { classBuild, registryBuildLookup } from '../catalogue/classes';
import { characterEdition } from '../character';
import type { CreatureRecord, MulticlassEntry } from '../creature';
import { newMulticlassId } from '../creature';
import type { RulesRegistry } from '../registry';
import { clampLevel, reconcileClass, removeClassChoices } from './class-step';
import type { BuildContext } from './gear';

export function addMulticlass(record: CreatureRecord, ctx: BuildContext): CreatureRecord {
  const entry: MulticlassEntry = { id: newMulticlassId(ctx.now, ctx.random), class: '', subclass: '', level: 1, class_state: {} };
  return { ...record, multiclasses: [...(record.multiclasses ?? []), entry] };
}

export type MulticlassChange = { class: string } | { subclass: string } | { level: unknown };

/** Changes an entry (a new class clears the subclass) and re-applies its choices. */
export function changeMulticlass(record: CreatureRecord, id: string, change: MulticlassChange, registry?: RulesRegistry): CreatureRecord {
  const multiclasses = (record.multiclasses ?? []).map((entry) => {
    if (entry.id !== id) return entry;
    if ('class' in change) return { ...entry, class: change.class, subclass: change.class === entry.class ? entry.subclass : '' };
    if ('subclass' in change) return { ...entry, subclass: change.subclass };
    return { ...entry, level: clampLevel(change.level) };
  });
  return reconcileClass({ ...record, multiclasses }, { kind: 'multiclass', id }, registry);
}

/** Withdraws the entry's choices, then the entry. */
export function removeMulticlass(record: CreatureRecord, id: string): CreatureRecord {
  const next = removeClassChoices(record, { kind: 'multiclass', id });
  return { ...next, multiclasses: next.multiclasses.filter((entry) => entry.id !== id) };
}

export interface PrerequisiteCheck {
  met: boolean;
  /** ‘Multiclass requires all of: Dexterity 12 / 13, Wisdom 14 / 13.’ when not met. */
  message: string;
}

/** The multiclass prerequisite of a class; a missing score counts as 0 here. */
export function multiclassPrerequisite(record: CreatureRecord, className: string, registry?: RulesRegistry): PrerequisiteCheck {
  const build = classBuild(className.trim(), registryBuildLookup(registry), characterEdition(record));
  const prereq = build?.multiclass?.prereq;
  const abilities = (prereq?.abilities ?? []).filter((code) => code in ABILITY_FIELD);
  if (!prereq || abilities.length === 0) return { met: true, message: '' };
  const min = toFiniteNumber(prereq.min) || 13;
  const scores = abilities.map((code) => ({ code, score: toFiniteNumber(record[ABILITY_FIELD[code]]) ?? 0 }));
  const any = prereq.mode === 'any';
  const met = any ? scores.some((s) => s.score >= min) : scores.every((s) => s.score >= min);
  if (met) return { met, message: '' };
  const name = (code: string) => ABILITIES.find((a) => a.code === code)?.name ?? code;
  const parts = scores.map((s) => `${name(s.code)} ${s.score} / ${min}`).join(', ');
  return { met, message: `Multiclass requires ${any ? 'any of' : 'all of'}: ${parts}.` };
}

export interface MulticlassOption {
  value: string;
  label: string;
  disabled: boolean;
}

/** The class list for a multiclass row, with the reasons an option cannot be taken. */
export function multiclassOptions(record: CreatureRecord, id: string, classes: readonly string[], registry?: RulesRegistry): MulticlassOption[] {
  const current = (record.multiclasses ?? []).find((e) => e.id === id)?.class ?? '';
  const taken = new Set(
    [record.char_class, ...(record.multiclasses ?? []).filter((e) => e.id !== id).map((e) => e.class)]
      .filter((c): c is string => typeof c === 'string' && c.trim() !== '')
      .map((c) => c.trim().toLowerCase()),
  );
  const primaryMet = !record.char_class?.trim() || multiclassPrerequisite(record, record.char_class, registry).met;
  return classes.map((name) => {
    if (name === current) return { value: name, label: name, disabled: false };
    if (taken.has(name.toLowerCase())) return { value: name, label: `${name} (taken)`, disabled: true };
    if (!multiclassPrerequisite(record, name, registry).met) return { value: name, label: `${name} (prereq)`, disabled: true };
    if (!primaryMet) return { value: name, label: `${name} (primary prereq)`, disabled: true };
    return { value: name, label: name, disabled: false };
  });
}

/** "Total character level: 5 (Fighter 3 / Wizard 2)". */
export function totalLevelText(record: CreatureRecord): string {
  const entries = record.multiclasses ?? [];
  const level = clampLevel(record.char_level);
  const total = level + entries.reduce((sum, e) => sum + clampLevel(e.level), 0);
  if (entries.length === 0) return `Total character level: ${total}`;
  const parts = [`${record.char_class?.trim() || '—'} ${level}`, ...entries.map((e) => `${e.class.trim() || '—'} ${clampLevel(e.level)}`)];
  return `Total character level: ${total} (${parts.join(' / ')})`;
}
