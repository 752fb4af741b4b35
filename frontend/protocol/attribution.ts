// Where the built-in rules content comes from, in the words its licence asks
// to be shown. The game server serves it at GET /api/attribution; the landing
// page shows it in its footer. A server test checks it against the NOTICE.md
// that ships with the data.
import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpResult, type RequestOptions } from './http';

export interface ContentAttribution {
  /** What the content is, as the library marks its entries ("SRD 5.1"). */
  source: string;
  /** The attribution text that must be shown. */
  text: string;
  licence: string;
  licenceUrl: string;
  /** Where the content was taken from in machine-readable form, and that dataset's own licence. */
  dataset: string;
}

export const SRD_51_ATTRIBUTION: ContentAttribution = {
  source: 'SRD 5.1',
  text:
    'This work includes material taken from the System Reference Document 5.1 ("SRD 5.1") by Wizards of the Coast LLC and available at https://dnd.wizards.com/resources/systems-reference-document. The SRD 5.1 is licensed under the Creative Commons Attribution 4.0 International License available at https://creativecommons.org/licenses/by/4.0/legalcode.',
  licence: 'CC-BY-4.0',
  licenceUrl: 'https://creativecommons.org/licenses/by/4.0/legalcode',
  dataset: 'Spells and monsters converted from the 5e-bits/5e-database dataset (MIT licence, Copyright 2018-2020 Adrian Padua, Christopher Ward).',
};

/** Every attribution of the content built into this server. */
export const CONTENT_ATTRIBUTIONS: readonly ContentAttribution[] = [SRD_51_ATTRIBUTION];

function readAttribution(value: unknown): ContentAttribution | undefined {
  if (!isPlainObject(value)) return undefined;
  const { source, text, licence, licenceUrl, dataset } = value;
  if (typeof source !== 'string' || typeof text !== 'string') return undefined;
  return {
    source,
    text,
    licence: typeof licence === 'string' ? licence : '',
    licenceUrl: typeof licenceUrl === 'string' ? licenceUrl : '',
    dataset: typeof dataset === 'string' ? dataset : '',
  };
}

/** The server's attributions (for an "About" line); a failure leaves the caller's fallback. */
export async function fetchAttributions(options: RequestOptions = {}): Promise<HttpResult<ContentAttribution[]>> {
  const result = await requestJson('/api/attribution', options);
  if (!result.ok) return result;
  const list = isPlainObject(result.data) && Array.isArray(result.data.content) ? result.data.content : [];
  return { ok: true, status: result.status, data: list.map(readAttribution).filter((a): a is ContentAttribution => a !== undefined) };
}
