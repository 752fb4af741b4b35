// The PDF spell scan: each page rasterised by poppler, shown to a vision model
// several times, spells kept only when enough passes agree and their names
// pass the checks, duplicates of the library skipped, the rest imported. The
// runner reports each step through `emit`, so the route can stream it.
import { execFile } from 'node:child_process';
import { readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { isPlainObject } from '../../../frontend/shared/coerce';
import type { ScanLine } from '../../../frontend/protocol/spell-scan-http';
import type { SpellFields } from '../../../frontend/protocol/spell-fields';
import { SPELL_SCHOOLS } from '../../../frontend/rules/catalogue/vocabulary';
import { extractJson } from './json-answer';
import { AiError, redact, type CallLimits } from './outbound';
import { backfilledSpell, srdNameKey, type Ruleset, type SrdSpell } from './srd';
import { chat, type TextTarget } from './text';

const run = promisify(execFile);

export const MAX_PASSES = 12;
export const MAX_SCAN_PAGES = 2000;
/** Page images: enough for small print, small enough for a local model's context. */
const RASTER_DPI = '110';
const MAX_SPELLS_PER_ANSWER = 60;

/** The fields of a spell record a scan fills. */
export type ScannedSpell = SpellFields;

// ---- reading one answer ----

const str = (value: unknown, max = 20_000) => (typeof value === 'string' ? value.trim().slice(0, max) : typeof value === 'number' ? String(value) : '');
const capital = (text: string) => (text ? text[0]!.toUpperCase() + text.slice(1).toLowerCase() : text);
const ABILITIES: Record<string, string> = { str: 'STR', dex: 'DEX', con: 'CON', int: 'INT', wis: 'WIS', cha: 'CHA' };

function spellLevel(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isInteger(value) && value >= 0 && value <= 9 ? value : undefined;
  const text = str(value).toLowerCase();
  if (/cantrip/.test(text)) return 0;
  const match = /\d/.exec(text);
  return match ? Number(match[0]) : undefined;
}

/** One spell as a model wrote it, in the record's shape; undefined without a name or level. */
export function readScannedSpell(raw: unknown): ScannedSpell | undefined {
  if (!isPlainObject(raw)) return undefined;
  const name = str(raw.name, 200).replace(/\s+/g, ' ');
  const level = spellLevel(raw.level);
  if (!name || level === undefined) return undefined;
  const school = capital(str(raw.school));
  const components = str(raw.components).toUpperCase();
  const material = /\(([^)]*)\)/.exec(str(raw.components))?.[1]?.trim() ?? str(raw.material);
  const classes = Array.isArray(raw.classes) ? raw.classes.map((c) => str(c)) : str(raw.classes).split(',');
  const damageList = Array.isArray(raw.damage) ? raw.damage : Array.isArray(raw.damage_entries) ? raw.damage_entries : [];
  const damage_entries = damageList
    .filter(isPlainObject)
    .map((d) => ({ damage: str(d.dice ?? d.damage, 50), damage_type: capital(str(d.type ?? d.damage_type, 50)) }))
    .filter((d) => /\d*d\d+/.test(d.damage))
    .slice(0, 10);
  const save = ABILITIES[str(raw.save ?? raw.save_ability).toLowerCase().slice(0, 3)] ?? '';
  const attackText = str(raw.attack).toLowerCase();
  const attack_save = save ? 'save' : attackText === 'melee' || attackText === 'ranged' ? attackText : '';
  return {
    name,
    level,
    type: damage_entries.length > 0 || attack_save ? 'combat' : 'utility',
    school: (SPELL_SCHOOLS as readonly string[]).includes(school) ? school : '',
    casting_time: str(raw.casting_time, 200),
    range_area: str(raw.range ?? raw.range_area, 200),
    duration: str(raw.duration, 200),
    comp_v: /\bV\b/.test(components),
    comp_s: /\bS\b/.test(components),
    comp_m: /\bM\b/.test(components),
    comp_m_text: material.slice(0, 500),
    attack_save,
    save_ability: save,
    damage_entries,
    extra_effects: '',
    description: str(raw.description ?? raw.desc),
    allowed_classes: [...new Set(classes.map((c) => capital(c.trim())).filter(Boolean))].slice(0, 20),
  };
}

/** The spells in one model answer: a list, or an object holding `spells`. */
export function readPageAnswer(answer: string): ScannedSpell[] {
  const parsed = extractJson(answer);
  const list = Array.isArray(parsed) ? parsed : isPlainObject(parsed) && Array.isArray(parsed.spells) ? parsed.spells : undefined;
  if (!list) throw new AiError(502, 'The vision model did not answer with a JSON list of spells');
  return list
    .slice(0, MAX_SPELLS_PER_ANSWER)
    .map(readScannedSpell)
    .filter((s): s is ScannedSpell => s !== undefined);
}

// ---- agreeing on one page ----

function mostCommon<T>(values: readonly T[]): T | undefined {
  const counts = new Map<string, { value: T; n: number }>();
  for (const value of values) {
    const key = JSON.stringify(value);
    const seen = counts.get(key);
    if (seen) seen.n += 1;
    else counts.set(key, { value, n: 1 });
  }
  let best: { value: T; n: number } | undefined;
  for (const entry of counts.values()) if (!best || entry.n > best.n) best = entry;
  return best?.value;
}

const isEmpty = (value: unknown) => value === '' || value === false || (Array.isArray(value) && value.length === 0);

/**
 * Spells found in at least `minConsensus` of the passes (each pass counts a
 * name once). Each field takes the value most passes gave it; the description
 * the fullest one.
 */
export function agreeOnSpells(passes: readonly (readonly ScannedSpell[])[], minConsensus: number): ScannedSpell[] {
  const byName = new Map<string, ScannedSpell[]>();
  for (const pass of passes) {
    const seen = new Set<string>();
    for (const spell of pass) {
      const key = srdNameKey(spell.name);
      if (!key || seen.has(key)) continue;
      seen.add(key);
      byName.set(key, [...(byName.get(key) ?? []), spell]);
    }
  }
  const kept: ScannedSpell[] = [];
  for (const versions of byName.values()) {
    if (versions.length < minConsensus) continue;
    const merged = { ...versions[0]! } as Record<string, unknown>;
    for (const field of Object.keys(merged)) {
      if (field === 'description') continue;
      const given = versions.map((v) => (v as unknown as Record<string, unknown>)[field]).filter((v) => !isEmpty(v));
      merged[field] = mostCommon(given) ?? merged[field];
    }
    merged.description = versions.map((v) => v.description).reduce((a, b) => (b.length > a.length ? b : a), '');
    kept.push(merged as unknown as ScannedSpell);
  }
  return kept;
}

// Headings and labels that models mistake for spell names.
const NOT_SPELL_NAMES = new Set([
  'spell', 'spells', 'cantrip', 'cantrips', 'spell list', 'spell lists', 'spell descriptions', 'spellcasting', 'casting time',
  'range', 'components', 'duration', 'description', 'at higher levels', 'contents', 'index', 'chapter', 'appendix', 'level',
]);

/**
 * Why a name cannot be a spell that is on the page, or undefined when it can:
 * it must read as a name, and when the page has a text layer it must be in it.
 */
export function nameProblem(name: string, pageText: string): string | undefined {
  const words = name.split(/\s+/);
  if (!/^\p{L}[\p{L}'’ /-]*\p{L}$/u.test(name) || name.length > 60 || words.length > 7) return 'not a spell name';
  if (NOT_SPELL_NAMES.has(name.toLowerCase())) return 'a heading, not a spell';
  const squash = (text: string) => srdNameKey(text).replace(/ /g, '');
  const text = squash(pageText);
  // Pages without a text layer (scans) cannot be checked this way.
  if (text.length >= 40 && !text.includes(squash(name))) return 'not on the page';
  return undefined;
}

// ---- poppler ----

const POPPLER_TIMEOUT_MS = 120_000;

export async function pdfPageCount(file: string): Promise<number> {
  let stdout: string;
  try {
    ({ stdout } = await run('pdfinfo', [file], { timeout: POPPLER_TIMEOUT_MS, maxBuffer: 1024 * 1024 }));
  } catch {
    throw new AiError(400, 'The file could not be read as a PDF');
  }
  const pages = Number(/^Pages:\s+(\d+)/m.exec(stdout)?.[1]);
  if (!Number.isInteger(pages) || pages < 1) throw new AiError(400, 'The PDF has no pages');
  return pages;
}

/** One page as a JPEG, read into memory (the file is removed). */
export async function rasterisePage(file: string, page: number, workDir: string): Promise<Buffer> {
  const prefix = path.join(workDir, `page-${page}`);
  const args = ['-f', String(page), '-l', String(page), '-r', RASTER_DPI, '-jpeg', '-singlefile', file, prefix];
  try {
    await run('pdftoppm', args, { timeout: POPPLER_TIMEOUT_MS, maxBuffer: 1024 * 1024 });
    return await readFile(`${prefix}.jpg`);
  } catch {
    throw new AiError(500, `Page ${page} could not be rasterised`);
  } finally {
    await rm(`${prefix}.jpg`, { force: true });
  }
}

/** The page's text layer, or empty for a scanned page. */
export async function pageText(file: string, page: number): Promise<string> {
  try {
    const { stdout } = await run('pdftotext', ['-f', String(page), '-l', String(page), '-enc', 'UTF-8', file, '-'], {
      timeout: POPPLER_TIMEOUT_MS,
      maxBuffer: 16 * 1024 * 1024,
    });
    return stdout;
  } catch {
    return '';
  }
}

// ---- the scan ----

export interface ScanOptions {
  pdfFile: string;
  workDir: string;
  target: TextTarget;
  passes: number;
  minConsensus: number;
  maxPages?: number;
  ruleset: Ruleset;
  /** Per model call. */
  visionTimeoutMs: number;
  signal?: AbortSignal;
  /** Told about failures that are not the services' own (their details stay in the log). */
  onUnexpected?: (page: number, err: unknown) => void;
}

export interface ScanLibrary {
  /** Name keys (srdNameKey) of every spell in the library. */
  names(): Set<string>;
  /** Stores the spells in one transaction. */
  importSpells(spells: readonly ScannedSpell[]): void;
  /** The reference's spell, for bodies the model left short; undefined when missing or unreachable. */
  srdSpell(name: string): Promise<SrdSpell | undefined>;
}

/** The stream's lines a scan writes itself; the route adds the failure line. */
export type ScanEvent = Exclude<ScanLine, { kind: 'error' }>;

const PAGE_PROMPT =
  'This is one page of a Dungeons & Dragons 5th edition book. List every spell whose description is printed on this page ' +
  '(not spells only mentioned in lists or tables). Copy names and text exactly as printed. Answer with JSON only:\n' +
  '{"spells": [{"name": text, "level": 0-9 (0 = cantrip), "school": text, "casting_time": text, "range": text, ' +
  '"duration": text, "components": text such as "V, S, M (a pinch of salt)", "classes": [text], ' +
  '"damage": [{"dice": text such as "8d6", "type": text}], "save": ability or "", "attack": "melee", "ranged" or "", ' +
  '"description": the full text}]}\nIf the page has no spell descriptions, answer {"spells": []}.';

const SHORT_DESCRIPTION = 40;

function asSpell(current: ScannedSpell, srd: SrdSpell): ScannedSpell {
  const { spell } = backfilledSpell(current as unknown as Record<string, unknown>, srd);
  return spell as unknown as ScannedSpell;
}

export async function runScan(options: ScanOptions, library: ScanLibrary, emit: (event: ScanEvent) => void): Promise<void> {
  const { target, passes, minConsensus, signal } = options;
  const pdfPages = await pdfPageCount(options.pdfFile);
  const total = Math.min(pdfPages, options.maxPages ?? MAX_SCAN_PAGES, MAX_SCAN_PAGES);
  emit({ kind: 'start', pages: total });
  const known = library.names();
  const totals = { found: 0, imported: 0, duplicates: 0, hallucinations: 0 };
  const pageErrors: Array<{ page: number; error: string }> = [];
  const limits: CallLimits = { timeoutMs: options.visionTimeoutMs, signal };
  let done = 0;
  for (let page = 1; page <= total; page++) {
    if (signal?.aborted) throw new AiError(499, 'The scan was cancelled');
    const started = Date.now();
    let error: string | null = null;
    let mode = `vision ×${passes}`;
    const newSpells: string[] = [];
    try {
      const image = await rasterisePage(options.pdfFile, page, options.workDir);
      const text = await pageText(options.pdfFile, page);
      const answers: ScannedSpell[][] = [];
      let firstFailure: unknown;
      for (let pass = 0; pass < passes; pass++) {
        try {
          const answer = await chat(
            target,
            [{ role: 'user', text: PAGE_PROMPT, image: { mime: 'image/jpeg', base64: image.toString('base64') } }],
            { ...limits, temperature: 0.3, json: true },
          );
          answers.push(readPageAnswer(answer));
        } catch (err) {
          if (signal?.aborted) throw err;
          firstFailure ??= err;
        }
      }
      if (answers.length === 0) throw firstFailure;
      if (answers.length < passes) mode += ` (${passes - answers.length} failed)`;
      const agreed = agreeOnSpells(answers, Math.min(minConsensus, answers.length));
      const fresh: ScannedSpell[] = [];
      for (const spell of agreed) {
        if (nameProblem(spell.name, text)) {
          totals.hallucinations += 1;
          continue;
        }
        totals.found += 1;
        const key = srdNameKey(spell.name);
        if (known.has(key) || fresh.some((f) => srdNameKey(f.name) === key)) {
          totals.duplicates += 1;
          continue;
        }
        fresh.push(spell);
      }
      for (let i = 0; i < fresh.length; i++) {
        if (fresh[i]!.description.length >= SHORT_DESCRIPTION) continue;
        const srd = await library.srdSpell(fresh[i]!.name);
        if (!srd) continue;
        fresh[i] = asSpell(fresh[i]!, srd);
        if (!mode.includes('SRD')) mode += ' + SRD';
      }
      library.importSpells(fresh);
      for (const spell of fresh) known.add(srdNameKey(spell.name));
      totals.imported += fresh.length;
      newSpells.push(...fresh.map((s) => s.name));
    } catch (err) {
      if (signal?.aborted) throw new AiError(499, 'The scan was cancelled');
      if (!(err instanceof AiError)) options.onUnexpected?.(page, err);
      error = err instanceof AiError ? redact(err.message, [target.apiKey]) : `Page ${page} could not be processed`;
      pageErrors.push({ page, error });
    }
    done = page;
    emit({
      kind: 'page',
      page,
      total,
      spellsFound: totals.found,
      spellsImported: totals.imported,
      spellsSkippedDuplicates: totals.duplicates,
      hallucinationsDropped: totals.hallucinations,
      durationMs: Date.now() - started,
      mode,
      error,
      newSpells,
    });
  }
  emit({
    kind: 'done',
    pages: done,
    spellsFound: totals.found,
    spellsImported: totals.imported,
    spellsSkippedDuplicates: totals.duplicates,
    pageErrors,
  });
}
