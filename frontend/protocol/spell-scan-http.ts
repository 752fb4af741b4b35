// The spell library's outside sources: refreshing from the SRD reference and
// the PDF scan, whose answer is a stream of JSON lines read as they arrive.

import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpResult, type RequestOptions } from './http';
import type { SpellRecord } from './spells-http';
import type { SrdRuleset } from './srd-ruleset';

export type { SrdRuleset } from './srd-ruleset';

export interface SpellRefreshSummary {
  updated: number;
  unchanged: number;
  missing: number;
  failed: number;
  ruleset: string;
  examples: Array<{ name: string; oldLen: number; newLen: number }>;
}

export type ScanLine =
  | { kind: 'start'; pages: number }
  | {
      kind: 'page';
      page: number;
      total: number;
      spellsFound: number;
      spellsImported: number;
      spellsSkippedDuplicates: number;
      hallucinationsDropped: number;
      durationMs: number;
      mode: string;
      error: string | null;
      newSpells: string[];
    }
  | {
      kind: 'done';
      pages: number;
      spellsFound: number;
      spellsImported: number;
      spellsSkippedDuplicates: number;
      pageErrors: Array<{ page: number; error: string }>;
    }
  | { kind: 'error'; error: string };

export interface ScanRequest {
  file: Blob;
  /** The AI settings' provider, "lmstudio" when unset. */
  provider: string;
  baseUrl: string;
  passes: number;
  minConsensus: number;
  ruleset: SrdRuleset;
  /** Each sent only when set. */
  maxPages?: string;
  apiKey?: string;
  model?: string;
}

const LIBRARY = '/api/spell-library';
const num = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/**
 * The refreshed spell. A 404 means the reference has no such spell: the
 * failure keeps that status, so the caller can show "Not in open5e".
 */
export async function refreshSpellFromSrd(id: number, ruleset: SrdRuleset, options: RequestOptions = {}): Promise<HttpResult<SpellRecord>> {
  const result = await requestJson(`${LIBRARY}/${encodeURIComponent(String(id))}/refresh-from-open5e`, { ...options, method: 'POST', body: { ruleset } });
  if (!result.ok) return result;
  if (!isPlainObject(result.data) || typeof result.data.id !== 'number' || typeof result.data.name !== 'string') {
    return { ok: false, kind: 'invalid', status: result.status, error: `HTTP ${result.status}` };
  }
  return { ok: true, status: result.status, data: result.data as SpellRecord };
}

export async function refreshAllSpellsFromSrd(ruleset: SrdRuleset, options: RequestOptions = {}): Promise<HttpResult<SpellRefreshSummary>> {
  const result = await requestJson(`${LIBRARY}/refresh-all-from-open5e`, { ...options, method: 'POST', body: { ruleset } });
  if (!result.ok) return result;
  const data = isPlainObject(result.data) ? result.data : {};
  const examples = Array.isArray(data.examples) ? data.examples.filter(isPlainObject) : [];
  return {
    ok: true,
    status: result.status,
    data: {
      updated: num(data.updated),
      unchanged: num(data.unchanged),
      missing: num(data.missing),
      failed: num(data.failed),
      ruleset: typeof data.ruleset === 'string' ? data.ruleset : ruleset,
      examples: examples.map((e) => ({ name: String(e.name ?? ''), oldLen: num(e.oldLen), newLen: num(e.newLen) })),
    },
  };
}

const KINDS = new Set(['start', 'page', 'done', 'error']);

/**
 * Splits the scan stream into lines as chunks arrive: a line split across
 * chunks is joined first; blank lines, lines that are not JSON and objects of
 * no known kind are skipped, and reading goes on with the next line.
 */
export function scanLineReader(onLine: (line: ScanLine) => void): { push(chunk: string): void; end(): void } {
  let buffer = '';
  const apply = (text: string) => {
    if (text.trim() === '') return;
    let parsed: unknown;
    try {
      parsed = JSON.parse(text);
    } catch {
      return;
    }
    if (isPlainObject(parsed) && typeof parsed.kind === 'string' && KINDS.has(parsed.kind)) onLine(parsed as unknown as ScanLine);
  };
  return {
    push(chunk) {
      buffer += chunk;
      let cut: number;
      while ((cut = buffer.indexOf('\n')) >= 0) {
        const line = buffer.slice(0, cut);
        buffer = buffer.slice(cut + 1);
        apply(line);
      }
    },
    end() {
      // The stream ends with its body; a last line without a line feed still counts.
      apply(buffer);
      buffer = '';
    },
  };
}

/** Uploads the PDF and hands each stream line to `onLine` as it arrives; a refused upload or no body reads "HTTP «status»". */
export async function scanSpellPdf(request: ScanRequest, onLine: (line: ScanLine) => void, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const form = new FormData();
  form.append('file', request.file);
  form.append('provider', request.provider || 'lmstudio');
  form.append('baseUrl', request.baseUrl);
  form.append('passes', String(request.passes));
  form.append('minConsensus', String(request.minConsensus));
  form.append('ruleset', request.ruleset);
  if (request.maxPages) form.append('maxPages', request.maxPages);
  if (request.apiKey) form.append('apiKey', request.apiKey);
  if (request.model) form.append('model', request.model);
  try {
    const response = await fetch(`${options.origin ?? ''}${LIBRARY}/scan-pdf`, { method: 'POST', body: form, signal: options.signal });
    if (!response.ok || !response.body) return { ok: false, kind: 'http', status: response.status, error: `HTTP ${response.status}` };
    const reader = scanLineReader(onLine);
    const decoder = new TextDecoder();
    const body = response.body.getReader();
    for (;;) {
      const { done, value } = await body.read();
      if (done) break;
      reader.push(decoder.decode(value, { stream: true }));
    }
    reader.push(decoder.decode());
    reader.end();
    return { ok: true, status: response.status, data: undefined };
  } catch (err) {
    return { ok: false, kind: 'network', status: 0, error: err instanceof Error ? err.message : String(err) };
  }
}
