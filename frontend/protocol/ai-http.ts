// Requests of the AI settings and the AI endpoints. Same conventions as ./http;
// the failure texts are the ones the DM console and player console show.

import { readAiKeyHints, readAiSettings, type AiKeyHints, type AiSettings, type ImageProvider, type TextProvider } from './ai-settings';
import { isPlainObject } from '../shared/coerce';
import { requestJson, type HttpFailure, type HttpResult, type RequestOptions } from './http';

export const GENERATION_TIMED_OUT =
  'Request timed out — the model is taking too long. Try a simpler prompt or a faster model.';

/** The generator's brief. */
export interface CreatureBriefRequest {
  name: string;
  cr: string;
  creature_type: string;
  size: string;
  appearance: string;
  personality: string;
  environment: string;
  special_notes: string;
  has_legendary_actions: boolean;
}

export interface GenerateCreatureRequest {
  provider: TextProvider;
  baseUrl: string;
  /** Empty when unset. */
  apiKey: string;
  /** Empty when unset. */
  model: string;
  promptData: CreatureBriefRequest;
}

export interface GenerateImageRequest {
  provider: ImageProvider;
  baseUrl: string;
  model: string;
  name: string;
  /** Portrait step of the generator: the appearance and the template. */
  appearance?: string;
  promptTemplate?: string;
  /** Regeneration: the DM's own prompt instead. */
  rawPrompt?: string;
  negativePrompt: string;
  allowNsfw: boolean;
  width: number;
  height: number;
  steps: number;
  cfgScale: number;
}

const fail = (status: number, error: string, kind: HttpFailure['kind'] = 'http'): HttpFailure => ({ ok: false, kind, status, error });

/** The answer as text and, when it is JSON, parsed. */
async function send(path: string, body: unknown, options: RequestOptions): Promise<{ status: number; ok: boolean; data: unknown; json: boolean } | HttpFailure> {
  let response: Response;
  let text: string;
  try {
    response = await fetch(`${options.origin ?? ''}${path}`, {
      method: body === undefined ? 'GET' : 'POST',
      headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: options.signal,
    });
    text = await response.text();
  } catch (err) {
    return fail(0, err instanceof Error ? err.message : String(err), 'network');
  }
  try {
    return { status: response.status, ok: response.ok, data: JSON.parse(text) as unknown, json: true };
  } catch {
    return { status: response.status, ok: response.ok, data: undefined, json: false };
  }
}

const errorText = (data: unknown): string | undefined =>
  isPlainObject(data) && typeof data.error === 'string' && data.error.trim() !== '' ? data.error : undefined;

/** The stored settings as the owner reads them: the keys blank, with hints of what is set. */
export interface StoredAiSettings {
  settings: AiSettings;
  keys: AiKeyHints;
}

/**
 * The stored settings record, or undefined when the server holds none. Keys
 * are write-only: saving with a blank key keeps the stored one, null removes it.
 */
export async function getAiSettings(options: RequestOptions = {}): Promise<HttpResult<StoredAiSettings | undefined>> {
  const result = await requestJson('/api/settings/ai_config', options);
  if (!result.ok) return result;
  const answer = isPlainObject(result.data) ? result.data : {};
  if (!isPlainObject(answer.value)) return { ok: true, status: result.status, data: undefined };
  return { ok: true, status: result.status, data: { settings: readAiSettings(answer.value), keys: readAiKeyHints(answer.keys) } };
}

export async function saveAiSettings(settings: AiSettings, options: RequestOptions = {}): Promise<HttpResult<undefined>> {
  const result = await requestJson('/api/settings/ai_config', { ...options, method: 'PUT', body: { value: settings } });
  return result.ok ? { ok: true, status: result.status, data: undefined } : result;
}

/** "Test Connection": the preview, "Connected" when the answer has none; failures read "Connection failed". */
export async function testAiConnection(settings: AiSettings, options: RequestOptions = {}): Promise<HttpResult<string>> {
  const answer = await send('/api/ai/test', settings, options);
  if ('kind' in answer) return answer;
  if (!answer.ok || errorText(answer.data)) return fail(answer.status, errorText(answer.data) ?? 'Connection failed');
  const preview = isPlainObject(answer.data) && typeof answer.data.preview === 'string' ? answer.data.preview : 'Connected';
  return { ok: true, status: answer.status, data: preview };
}

export async function testImageConnection(
  request: { provider: ImageProvider; baseUrl: string; apiKey: string },
  options: RequestOptions = {},
): Promise<HttpResult<{ preview: string; models: string[] }>> {
  const answer = await send('/api/ai/test-image', request, options);
  if ('kind' in answer) return answer;
  if (!answer.ok || errorText(answer.data)) return fail(answer.status, errorText(answer.data) ?? 'Connection failed');
  const data = isPlainObject(answer.data) ? answer.data : {};
  return {
    ok: true,
    status: answer.status,
    data: {
      preview: typeof data.preview === 'string' ? data.preview : 'Connected',
      models: Array.isArray(data.models) ? data.models.filter((m): m is string => typeof m === 'string') : [],
    },
  };
}

/** A generated creature record (at least a name), with the generator's failure texts. */
export async function generateCreature(request: GenerateCreatureRequest, options: RequestOptions = {}): Promise<HttpResult<Record<string, unknown>>> {
  const answer = await send('/api/ai/generate', request, options);
  if ('kind' in answer) return answer;
  if (!answer.json) {
    return fail(answer.status, answer.status === 504 ? GENERATION_TIMED_OUT : `Server error ${answer.status}: unexpected response`);
  }
  if (!answer.ok) return fail(answer.status, errorText(answer.data) ?? 'Generation failed');
  if (!isPlainObject(answer.data) || typeof answer.data.name !== 'string') return fail(answer.status, errorText(answer.data) ?? 'Generation failed', 'invalid');
  return { ok: true, status: answer.status, data: answer.data };
}

const DATA_URL = /^data:([^;,]+);base64,([A-Za-z0-9+/=\s]+)$/;

/**
 * A portrait from the DM's image settings; `failure` makes the text of a failed
 * answer without `error` ("Image generation failed (500)" or, for a regeneration, "Image gen 500").
 */
export async function generateImage(
  request: GenerateImageRequest,
  options: RequestOptions & { failure?: (status: number) => string } = {},
): Promise<HttpResult<string>> {
  const failure = options.failure ?? ((status: number) => `Image generation failed (${status})`);
  const answer = await send('/api/ai/generate-image', request, options);
  if ('kind' in answer) return answer;
  if (!answer.ok || errorText(answer.data)) return fail(answer.status, errorText(answer.data) ?? failure(answer.status));
  const image = isPlainObject(answer.data) ? answer.data.image : undefined;
  if (typeof image !== 'string' || !DATA_URL.test(image)) return fail(answer.status, 'Image gen returned no image data', 'invalid');
  return { ok: true, status: answer.status, data: image };
}

/** Whether the player's portrait generator is offered; any failure reads as no. */
export async function playerAiStatus(options: RequestOptions = {}): Promise<boolean> {
  const result = await requestJson('/api/ai/player-status', options);
  return result.ok && isPlainObject(result.data) && result.data.imageEnabled === true;
}

/** A player's portrait, drawn with the DM's stored image settings. */
export async function playerGenerateImage(
  request: { name: string; appearance: string },
  options: RequestOptions = {},
): Promise<HttpResult<string>> {
  const answer = await send('/api/ai/player-generate-image', { name: request.name.trim() || 'Adventurer', appearance: request.appearance }, options);
  if ('kind' in answer) return answer;
  if (!answer.ok || errorText(answer.data)) return fail(answer.status, errorText(answer.data) ?? `Image gen failed (${answer.status})`);
  const image = isPlainObject(answer.data) ? answer.data.image : undefined;
  if (image === undefined || image === null || image === '') return fail(answer.status, 'No image returned', 'invalid');
  if (typeof image !== 'string' || !DATA_URL.test(image)) return fail(answer.status, 'Generated image was not a data URL', 'invalid');
  return { ok: true, status: answer.status, data: image };
}

/** A generated image as a file to upload: its type from the data URL, the extension after the slash ("png" when none). */
export function dataUrlFile(dataUrl: string, baseName: string): File | undefined {
  const match = DATA_URL.exec(dataUrl);
  if (!match) return undefined;
  const type = match[1]!;
  const binary = atob(match[2]!.replace(/\s/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const ext = type.split('/')[1] || 'png';
  return new File([bytes], `${baseName}.${ext}`, { type });
}
