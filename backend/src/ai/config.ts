// What the AI routes share: their time limits, and the targets a request names,
// with the DM's stored key filled in only for the provider and address it was
// saved for (a key is never sent to another address than its own).
import { isPlainObject } from '../../../frontend/shared/coerce';
import {
  isImageProvider,
  isTextProvider,
  OPENAI_BASE_URL,
  STABILITY_BASE_URL,
  type AiSettings,
  type ImageProvider,
  type TextProvider,
} from '../../../frontend/protocol/ai-settings';
import type { ImageTarget } from './images';
import type { TextTarget } from './text';

export interface AiTimeouts {
  /** A stat block from a text model. */
  textMs: number;
  /** One page pass of a vision model. */
  visionMs: number;
  /** One picture. */
  imageMs: number;
  /** Connection tests and model lists. */
  testMs: number;
  /** The SRD reference service. */
  srdMs: number;
}

export const DEFAULT_AI_TIMEOUTS: AiTimeouts = {
  textMs: 180_000,
  visionMs: 240_000,
  imageMs: 300_000,
  testMs: 20_000,
  srdMs: 30_000,
};

const MAX_FIELD = 2000;
export const bodyText = (value: unknown, max = MAX_FIELD) => (typeof value === 'string' ? value.trim().slice(0, max) : '');

/** The addresses of two settings name the same service (hosted providers default to their public one). */
export function sameAddress(a: string, b: string, fallback = ''): boolean {
  const norm = (s: string) => (s.trim() || fallback).replace(/\/+$/, '').toLowerCase();
  return norm(a) === norm(b);
}

const textFallback = (provider: TextProvider) => (provider === 'openai' ? OPENAI_BASE_URL : '');
const imageFallback = (provider: ImageProvider) =>
  provider === 'openai' ? OPENAI_BASE_URL : provider === 'stability' ? STABILITY_BASE_URL : '';

/** The text model a request names: `provider`, `baseUrl`, `apiKey`, `model`. */
export function textTargetOf(body: unknown, stored: AiSettings | undefined): TextTarget {
  const raw = isPlainObject(body) ? body : {};
  const provider: TextProvider = isTextProvider(raw.provider) ? raw.provider : 'lmstudio';
  const baseUrl = bodyText(raw.baseUrl);
  let apiKey = bodyText(raw.apiKey);
  if (!apiKey && stored && stored.provider === provider && sameAddress(stored.baseUrl, baseUrl, textFallback(provider))) {
    apiKey = stored.apiKey;
  }
  return { provider, baseUrl, apiKey, model: bodyText(raw.model) };
}

/** The image model a request names; `providerField` etc. say where the fields are. */
export function imageTargetOf(
  raw: { provider: unknown; baseUrl: unknown; apiKey?: unknown; model: unknown },
  stored: AiSettings | undefined,
): ImageTarget {
  const provider: ImageProvider = isImageProvider(raw.provider) ? raw.provider : 'swarmui';
  const baseUrl = bodyText(raw.baseUrl);
  let apiKey = bodyText(raw.apiKey);
  if (
    !apiKey &&
    stored &&
    stored.imageProvider === provider &&
    sameAddress(stored.imageBaseUrl, baseUrl, imageFallback(provider))
  ) {
    apiKey = stored.imageApiKey;
  }
  return { provider, baseUrl, apiKey, model: bodyText(raw.model) };
}

export const AI_NOT_SET_UP = 'The AI provider is not set up yet: the owner of this installation sets it up.';

/** The stored text model, for callers who may use the owner's settings but not name an address. */
export const storedTextTarget = (stored: AiSettings): TextTarget => ({
  provider: stored.provider,
  baseUrl: stored.baseUrl,
  apiKey: stored.apiKey,
  model: stored.model,
});

/** The stored image model, likewise. */
export const storedImageTarget = (stored: AiSettings): ImageTarget => ({
  provider: stored.imageProvider,
  baseUrl: stored.imageBaseUrl,
  apiKey: stored.imageApiKey,
  model: stored.imageModel,
});
