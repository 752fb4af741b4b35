// The spell library's decisions as plain functions: labels, the edition filter
// and its counts, the editor's blank spell, the scan's numbers and the texts
// the panel shows for results.
import type { ScanLine } from '../../protocol/spell-scan-http';
import type { SpellDamageEntry, SpellFields } from '../../protocol/spell-fields';
import type { SrdEdition } from '../../protocol/records';

export const LEVEL_LABELS = ['Cantrip', '1st', '2nd', '3rd', '4th', '5th', '6th', '7th', '8th', '9th'] as const;
export const SCHOOLS = [
  'Abjuration',
  'Conjuration',
  'Divination',
  'Enchantment',
  'Evocation',
  'Illusion',
  'Necromancy',
  'Transmutation',
] as const;
export const SAVE_ABILITIES = ['STR', 'DEX', 'CON', 'INT', 'WIS', 'CHA'] as const;

/** Server-side filters wait this long after the last change. */
export const FILTER_WAIT_MS = 300;

export type DamageEntry = SpellDamageEntry;

/** The editable spell: the record's fields, every one present. */
export type SpellDraft = SpellFields & { id?: number; source?: string; edition?: string };

export function levelLabel(level: unknown): string {
  const n = Number(level);
  return Number.isInteger(n) && n >= 0 && n <= 9 ? LEVEL_LABELS[n]! : `lvl ${String(level)}`;
}

export function newSpell(): SpellDraft {
  return {
    name: '',
    level: 0,
    type: 'utility',
    school: '',
    casting_time: '',
    range_area: '',
    duration: '',
    comp_v: false,
    comp_s: false,
    comp_m: false,
    comp_m_text: '',
    attack_save: '',
    save_ability: '',
    damage_entries: [],
    extra_effects: '',
    description: '',
    allowed_classes: [],
  };
}

const text = (v: unknown) => (typeof v === 'string' ? v : v === null || v === undefined ? '' : String(v));
const flag = (v: unknown) => v === true || v === 1 || v === '1' || v === 'true';

/** A stored spell as the editor holds it; missing or odd fields take the blank spell's values. */
export function spellDraft(record: Readonly<Record<string, unknown>>): SpellDraft {
  const blank = newSpell();
  const level = Number(record.level);
  const attack = text(record.attack_save);
  return {
    ...(typeof record.id === 'number' ? { id: record.id } : {}),
    name: text(record.name),
    level: Number.isInteger(level) ? level : 0,
    type: record.type === 'combat' ? 'combat' : 'utility',
    school: text(record.school),
    casting_time: text(record.casting_time),
    range_area: text(record.range_area),
    duration: text(record.duration),
    comp_v: flag(record.comp_v),
    comp_s: flag(record.comp_s),
    comp_m: flag(record.comp_m),
    comp_m_text: text(record.comp_m_text),
    attack_save: attack === 'melee' || attack === 'ranged' || attack === 'save' ? attack : '',
    save_ability: text(record.save_ability),
    damage_entries: Array.isArray(record.damage_entries)
      ? record.damage_entries.map((e: unknown) => {
          const entry = (e ?? {}) as Record<string, unknown>;
          return { damage: text(entry.damage), damage_type: text(entry.damage_type) };
        })
      : blank.damage_entries,
    extra_effects: text(record.extra_effects),
    description: text(record.description),
    allowed_classes: Array.isArray(record.allowed_classes) ? record.allowed_classes.map(text).filter((c) => c !== '') : [],
    ...(record.source !== undefined ? { source: text(record.source) } : {}),
    ...(record.edition !== undefined ? { edition: text(record.edition) } : {}),
  };
}

/** Ticking adds the class once; unticking removes it. */
export function toggleClass(classes: readonly string[], name: string, on: boolean): string[] {
  const without = classes.filter((c) => c !== name);
  return on ? [...without, name] : without;
}

type SourceFields = Readonly<Record<string, unknown>>;

/** A spell without a source, or whose source does not begin with "SRD " (this exact case), is the DM's own. */
export function isCustomSpell(spell: SourceFields): boolean {
  return typeof spell.source !== 'string' || !spell.source.startsWith('SRD ');
}

/** Custom spells are always shown; SRD ones only for the active edition (or both). */
export function spellShownForEdition(spell: SourceFields, active: SrdEdition): boolean {
  return active === 'both' || isCustomSpell(spell) || String(spell.edition ?? '') === active;
}

export interface EditionCounts {
  both: number;
  '2014': number;
  '2024': number;
  custom: number;
}

export function editionCounts(spells: readonly SourceFields[]): EditionCounts {
  const counts: EditionCounts = { both: 0, '2014': 0, '2024': 0, custom: 0 };
  for (const spell of spells) {
    const edition = String(spell.edition ?? '');
    if (edition === '2014') counts['2014']++;
    if (edition === '2024') counts['2024']++;
    if (isCustomSpell(spell)) counts.custom++;
  }
  counts.both = counts['2014'] + counts['2024'];
  return counts;
}

const plural = (n: number) => (n === 1 ? '' : 's');

/** "(12)" or "(12 of 40)" when the edition filter hides some. */
export function libraryCount(shown: number, all: number): string {
  return shown === all ? `(${shown})` : `(${shown} of ${all})`;
}

export function hiddenByEditionText(n: number): string {
  return `${n} spell${plural(n)} hidden by the SRD edition filter. Switch to All above to see them.`;
}

export function deleteAllTexts(n: number): [string, string] {
  return [
    `Delete ALL ${n} spell${plural(n)} from the shared library? This cannot be undone.`,
    'Really wipe the entire library? Type Cancel to abort, OK to proceed.',
  ];
}

export function createdNotice(name: string, created: boolean): string {
  return created ? `Added "${name}" to the library.` : `"${name}" already existed — overwrote it with the new fields.`;
}

/** The open5e ruleset from storage: "2024", anything else reads as "2014". */
export { readRuleset } from '../../protocol/srd-ruleset';

// ---- the PDF scan ----

export const SCAN_DEFAULTS = { passes: 5, minConsensus: 2 } as const;

/** Passes in 1–12 (anything else is 1); a lower pass count pulls the consensus down with it. */
export function setPasses(raw: string | number, consensus: number): { passes: number; minConsensus: number } {
  const n = Math.round(Number(raw));
  const passes = Number.isFinite(n) && n >= 1 && n <= 12 ? n : Number.isFinite(n) && n > 12 ? 12 : 1;
  return { passes, minConsensus: Math.min(consensus, passes) };
}

export function setConsensus(raw: string | number, passes: number): number {
  const n = Math.round(Number(raw));
  if (!Number.isFinite(n) || n < 1) return 1;
  return Math.min(n, passes);
}

/** "Max pages" keeps digits only. */
export const maxPagesText = (raw: string) => raw.replace(/\D/g, '');

export interface ScanProgress {
  pages: number;
  total: number;
  spellsFound: number;
  spellsImported: number;
  spellsSkippedDuplicates: number;
  hallucinationsDropped: number;
  pageDurations: number[];
  lastMode: string;
  lastError: string | null;
  startedAt: number;
}

export function startProgress(now: number): ScanProgress {
  return {
    pages: 0,
    total: 0,
    spellsFound: 0,
    spellsImported: 0,
    spellsSkippedDuplicates: 0,
    hallucinationsDropped: 0,
    pageDurations: [],
    lastMode: '',
    lastError: null,
    startedAt: now,
  };
}

/** "—" for nothing sensible, "45s" under a minute, "3m 0s" after. */
export function formatDuration(ms: number): string {
  if (!Number.isFinite(ms) || ms <= 0) return '—';
  const s = Math.round(ms / 1000);
  return s < 60 ? `${s}s` : `${Math.floor(s / 60)}m ${s % 60}s`;
}

export function scanPercent(p: Pick<ScanProgress, 'pages' | 'total'>): number {
  return p.total > 0 ? Math.round((p.pages / p.total) * 100) : 0;
}

/** The mean page time times the pages left; 0 when none are left or none were timed. */
export function scanEta(p: Pick<ScanProgress, 'pages' | 'total' | 'pageDurations'>): number {
  const left = p.total - p.pages;
  if (left <= 0 || p.pageDurations.length === 0) return 0;
  const mean = p.pageDurations.reduce((a, b) => a + b, 0) / p.pageDurations.length;
  return mean * left;
}

export function scanHeadline(p: Pick<ScanProgress, 'pages' | 'total' | 'lastMode'>): string {
  if (p.total === 0) return 'Rasterising…';
  return `Page ${p.pages}/${p.total}${p.lastMode ? ` · ${p.lastMode}` : ''}`;
}

export function scanCounts(p: Pick<ScanProgress, 'spellsImported' | 'spellsSkippedDuplicates' | 'hallucinationsDropped'>): string {
  const base = `Imported: ${p.spellsImported} · Dupes: ${p.spellsSkippedDuplicates}`;
  return p.hallucinationsDropped > 0 ? `${base} · Hallucinations dropped: ${p.hallucinationsDropped}` : base;
}

export function refreshSummaryLine(s: { updated: number; unchanged: number; missing: number; ruleset: string }): string {
  return `${s.updated} updated · ${s.unchanged} already complete · ${s.missing} not in open5e (${s.ruleset} SRD)`;
}

type PageLine = Omit<Extract<ScanLine, { kind: 'page' }>, 'kind' | 'newSpells'>;

const count = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

/** The running totals after a `start` or `page` line. */
export function applyScanLine(p: ScanProgress, line: { kind: 'start'; pages: number } | ({ kind: 'page' } & PageLine)): ScanProgress {
  if (line.kind === 'start') return { ...p, total: count(line.pages, p.total) };
  return {
    ...p,
    pages: count(line.page, p.pages),
    total: count(line.total, p.total),
    spellsFound: count(line.spellsFound, p.spellsFound),
    spellsImported: count(line.spellsImported, p.spellsImported),
    spellsSkippedDuplicates: count(line.spellsSkippedDuplicates, p.spellsSkippedDuplicates),
    hallucinationsDropped: count(line.hallucinationsDropped, p.hallucinationsDropped),
    pageDurations:
      typeof line.durationMs === 'number' && Number.isFinite(line.durationMs) ? [...p.pageDurations, line.durationMs] : p.pageDurations,
    lastMode: typeof line.mode === 'string' ? line.mode : p.lastMode,
    lastError: typeof line.error === 'string' ? line.error : null,
  };
}

// ---- name review ----

export type ReviewStatus = 'pending' | 'applied' | 'skipped' | 'deleted' | 'error';

export interface ReviewRow {
  id: number;
  currentName: string;
  suggestedName: string;
  reasons: string[];
  conflict: boolean;
  editedName: string;
  status: ReviewStatus;
  refreshed: boolean;
  error: string;
}

export function reviewRows(
  items: ReadonlyArray<{ id: number; currentName: string; suggestedName: string; reasons: string[]; conflict: boolean }>,
): ReviewRow[] {
  return items.map((item) => ({ ...item, editedName: item.suggestedName, status: 'pending', refreshed: false, error: '' }));
}

/** "2 pending · 1 applied · 0 skipped", with " · 1 deleted" when any. */
export function reviewCounts(rows: readonly ReviewRow[]): string {
  const n = (status: ReviewStatus) => rows.filter((r) => r.status === status).length;
  const base = `${n('pending')} pending · ${n('applied')} applied · ${n('skipped')} skipped`;
  return n('deleted') > 0 ? `${base} · ${n('deleted')} deleted` : base;
}

export const canApply = (row: ReviewRow) => row.status === 'pending' && !row.conflict && row.editedName.trim() !== '';
