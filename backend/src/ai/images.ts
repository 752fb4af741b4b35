// Image models: SwarmUI (session + GenerateText2Image), AUTOMATIC1111's
// /sdapi/v1, OpenAI's image generation and Stability's stable-image REST API.
// Every answer is checked to be a real raster image before it becomes a data URL.
import {
  IMAGE_PROVIDER_INFO,
  OPENAI_BASE_URL,
  STABILITY_BASE_URL,
  type ImageProvider,
} from '../../../frontend/protocol/ai-settings';
import { ImageError, probeImage } from '../media/images';
import { AiError, baseAddress, bearer, callJson, callRaw, endpoint, jsonInit, type CallLimits, type OutboundCall } from './outbound';

export interface ImageTarget {
  provider: ImageProvider;
  baseUrl: string;
  apiKey: string;
  /** Empty: the provider's own choice (SwarmUI: its first model). */
  model: string;
}

export interface ImageRequest {
  prompt: string;
  negativePrompt: string;
  width: number;
  height: number;
  steps: number;
  cfgScale: number;
}

export interface ImageTest {
  preview: string;
  models: string[];
}

const MAX_IMAGE_ANSWER = 48 * 1024 * 1024;
/** The models behind Stability's generate endpoints; the service has no list to ask. */
export const STABILITY_MODELS = ['core', 'ultra', 'sd3.5-large', 'sd3.5-large-turbo', 'sd3.5-medium'];

const service = (target: ImageTarget) => IMAGE_PROVIDER_INFO[target.provider].label;
const call = (target: ImageTarget, limits: CallLimits): OutboundCall => ({
  ...limits,
  service: service(target),
  secrets: [target.apiKey],
  maxBytes: MAX_IMAGE_ANSWER,
});

function base(target: ImageTarget): URL {
  const fallback = target.provider === 'openai' ? OPENAI_BASE_URL : target.provider === 'stability' ? STABILITY_BASE_URL : '';
  return baseAddress(target.baseUrl, 'image model', fallback);
}

/** A data URL of the image in `bytes`, after checking that it is one. */
export function imageDataUrl(bytes: Buffer, who: string): string {
  try {
    const info = probeImage(bytes);
    return `data:${info.mime};base64,${bytes.toString('base64')}`;
  } catch (err) {
    if (err instanceof ImageError) throw new AiError(502, `${who} sent something that is not a PNG, JPEG, WebP or GIF image`);
    throw err;
  }
}

function fromBase64(text: unknown, who: string): string {
  if (typeof text !== 'string' || text === '') throw new AiError(502, `${who} answered without an image`);
  const data = text.startsWith('data:') ? text.slice(text.indexOf(',') + 1) : text;
  return imageDataUrl(Buffer.from(data, 'base64'), who);
}

// ---- SwarmUI ----

function swarmHeaders(target: ImageTarget): Record<string, string> {
  // An account-protected Swarm reads its user token from this cookie.
  return target.apiKey ? { Cookie: `swarm_user_token=${encodeURIComponent(target.apiKey)}` } : {};
}

async function swarmPost(target: ImageTarget, route: string, body: unknown, limits: CallLimits): Promise<Record<string, unknown>> {
  const data = await callJson(endpoint(base(target), `/API/${route}`), jsonInit(body, swarmHeaders(target)), call(target, limits));
  return data && typeof data === 'object' ? (data as Record<string, unknown>) : {};
}

async function swarmSession(target: ImageTarget, limits: CallLimits): Promise<{ id: string; version: string }> {
  const data = await swarmPost(target, 'GetNewSession', {}, limits);
  if (typeof data.session_id !== 'string' || data.session_id === '') {
    throw new AiError(502, `SwarmUI gave no session${typeof data.error === 'string' ? `: ${data.error}` : ''}`);
  }
  return { id: data.session_id, version: typeof data.version === 'string' ? data.version : '' };
}

function swarmFailure(data: Record<string, unknown>): string | undefined {
  if (typeof data.error === 'string' && data.error !== '') return data.error;
  if (typeof data.error_id === 'string' && data.error_id !== '') return data.error_id;
  return undefined;
}

async function swarmModels(target: ImageTarget, session: string, limits: CallLimits): Promise<string[]> {
  const data = await swarmPost(target, 'ListModels', { session_id: session, path: '', depth: 4 }, limits);
  const failure = swarmFailure(data);
  if (failure) throw new AiError(502, `SwarmUI could not list models: ${failure}`);
  const files = Array.isArray(data.files) ? data.files : [];
  return files.map((f) => (f && typeof f === 'object' && typeof (f as { name?: unknown }).name === 'string' ? (f as { name: string }).name : '')).filter(Boolean);
}

async function swarmGenerate(target: ImageTarget, request: ImageRequest, limits: CallLimits): Promise<string> {
  for (let attempt = 0; ; attempt++) {
    const session = await swarmSession(target, limits);
    let model = target.model;
    if (!model) {
      [model = ''] = await swarmModels(target, session.id, limits);
      if (!model) throw new AiError(502, 'SwarmUI has no models to generate with');
    }
    const data = await swarmPost(
      target,
      'GenerateText2Image',
      {
        session_id: session.id,
        images: 1,
        prompt: request.prompt,
        negativeprompt: request.negativePrompt,
        model,
        width: request.width,
        height: request.height,
        steps: request.steps,
        cfgscale: request.cfgScale,
        seed: -1,
        // Answers the image inline instead of saving it to Swarm's output folder.
        donotsave: true,
      },
      limits,
    );
    if (data.error_id === 'invalid_session_id' && attempt === 0) continue;
    const failure = swarmFailure(data);
    if (failure) throw new AiError(502, `SwarmUI could not generate the image: ${failure}`);
    const first = Array.isArray(data.images) ? data.images[0] : undefined;
    if (typeof first !== 'string' || first === '') throw new AiError(502, 'SwarmUI answered without an image');
    if (first.startsWith('data:')) return fromBase64(first, 'SwarmUI');
    // A saved output is served under /View/; nothing else is fetched.
    if (!/^\/?View\/[^?#]+$/.test(first) || first.includes('..')) throw new AiError(502, 'SwarmUI answered with an unexpected image path');
    const path = first.replace(/^\//, '').split('/').map(encodeURIComponent).join('/');
    const raw = await callRaw(endpoint(base(target), `/${path}`), { headers: swarmHeaders(target) }, call(target, limits));
    return imageDataUrl(raw.body, 'SwarmUI');
  }
}

async function swarmTest(target: ImageTarget, limits: CallLimits): Promise<ImageTest> {
  const session = await swarmSession(target, limits);
  const models = await swarmModels(target, session.id, limits);
  return { preview: `SwarmUI${session.version ? ` ${session.version}` : ''} · ${countText(models.length)}`, models };
}

// ---- AUTOMATIC1111 ----

function a1111Headers(target: ImageTarget): Record<string, string> {
  if (!target.apiKey) return {};
  // --api-auth takes user:password (Basic); a proxy in front usually wants a bearer token.
  if (target.apiKey.includes(':')) return { Authorization: `Basic ${Buffer.from(target.apiKey).toString('base64')}` };
  return bearer(target.apiKey);
}

async function a1111Generate(target: ImageTarget, request: ImageRequest, limits: CallLimits): Promise<string> {
  const body = {
    prompt: request.prompt,
    negative_prompt: request.negativePrompt,
    width: request.width,
    height: request.height,
    steps: request.steps,
    cfg_scale: request.cfgScale,
    batch_size: 1,
    n_iter: 1,
    ...(target.model ? { override_settings: { sd_model_checkpoint: target.model }, override_settings_restore_afterwards: true } : {}),
  };
  const data = (await callJson(endpoint(base(target), '/sdapi/v1/txt2img'), jsonInit(body, a1111Headers(target)), call(target, limits))) as {
    images?: unknown;
  };
  return fromBase64(Array.isArray(data?.images) ? data.images[0] : undefined, 'Stable Diffusion WebUI');
}

async function a1111Test(target: ImageTarget, limits: CallLimits): Promise<ImageTest> {
  const data = await callJson(endpoint(base(target), '/sdapi/v1/sd-models'), { headers: { Accept: 'application/json', ...a1111Headers(target) } }, call(target, limits));
  const list = Array.isArray(data) ? data : [];
  const models = list
    .map((m) => (m && typeof m === 'object' ? String((m as { title?: unknown; model_name?: unknown }).title ?? (m as { model_name?: unknown }).model_name ?? '') : ''))
    .filter(Boolean);
  return { preview: `Stable Diffusion WebUI · ${countText(models.length)}`, models };
}

// ---- OpenAI ----

function openAiUrl(target: ImageTarget, path: string): string {
  const url = base(target);
  if (!/\/v\d+[a-z]*$/.test(url.pathname)) url.pathname = `${url.pathname.replace(/\/+$/, '')}/v1`;
  return endpoint(url, path);
}

const OPENAI_SIZES: Record<string, Array<[number, number]>> = {
  'dall-e-2': [[256, 256], [512, 512], [1024, 1024]],
  'dall-e-3': [[1024, 1024], [1024, 1792], [1792, 1024]],
  'gpt-image': [[1024, 1024], [1024, 1536], [1536, 1024]],
};

/** The supported size nearest in shape (then in area) to the asked one. */
export function openAiSize(model: string, width: number, height: number): string {
  const family = model.startsWith('gpt-image') ? 'gpt-image' : model === 'dall-e-2' ? 'dall-e-2' : 'dall-e-3';
  const wanted = Math.log(width / height);
  const sizes = OPENAI_SIZES[family]!;
  let best = sizes[0]!;
  let bestScore = Infinity;
  for (const size of sizes) {
    const score = Math.abs(Math.log(size[0] / size[1]) - wanted) * 10 + Math.abs(Math.log((size[0] * size[1]) / (width * height)));
    if (score < bestScore) [best, bestScore] = [size, score];
  }
  return `${best[0]}x${best[1]}`;
}

async function openAiGenerate(target: ImageTarget, request: ImageRequest, limits: CallLimits): Promise<string> {
  const model = target.model || 'dall-e-3';
  const body = {
    model,
    prompt: request.prompt,
    n: 1,
    size: openAiSize(model, request.width, request.height),
    // gpt-image models always answer Base64 and refuse the switch.
    ...(model.startsWith('gpt-image') ? {} : { response_format: 'b64_json' }),
  };
  const data = (await callJson(openAiUrl(target, '/images/generations'), jsonInit(body, bearer(target.apiKey)), call(target, limits))) as {
    data?: Array<{ b64_json?: unknown }>;
  };
  return fromBase64(Array.isArray(data?.data) ? data.data[0]?.b64_json : undefined, 'OpenAI');
}

async function openAiTest(target: ImageTarget, limits: CallLimits): Promise<ImageTest> {
  const data = (await callJson(openAiUrl(target, '/models'), { headers: { Accept: 'application/json', ...bearer(target.apiKey) } }, call(target, limits))) as {
    data?: unknown;
  };
  const list = Array.isArray(data?.data) ? data.data : [];
  const models = list
    .map((m) => (m && typeof m === 'object' ? String((m as { id?: unknown }).id ?? '') : ''))
    .filter((id) => /^(?:dall-e|gpt-image)/.test(id))
    .sort();
  return { preview: `OpenAI · ${countText(models.length, 'image model')}`, models };
}

// ---- Stability ----

const STABILITY_RATIOS = ['21:9', '16:9', '3:2', '5:4', '1:1', '4:5', '2:3', '9:16', '9:21'];

/** The supported aspect ratio nearest to width:height. */
export function stabilityAspectRatio(width: number, height: number): string {
  const wanted = Math.log(width / height);
  let best = '1:1';
  let bestDiff = Infinity;
  for (const ratio of STABILITY_RATIOS) {
    const [w, h] = ratio.split(':').map(Number) as [number, number];
    const diff = Math.abs(Math.log(w / h) - wanted);
    if (diff < bestDiff) [best, bestDiff] = [ratio, diff];
  }
  return best;
}

async function stabilityGenerate(target: ImageTarget, request: ImageRequest, limits: CallLimits): Promise<string> {
  const model = target.model || 'core';
  const route = model === 'core' || model === 'ultra' ? model : 'sd3';
  const form = new FormData();
  form.append('prompt', request.prompt);
  if (request.negativePrompt && !model.includes('turbo')) form.append('negative_prompt', request.negativePrompt);
  form.append('aspect_ratio', stabilityAspectRatio(request.width, request.height));
  form.append('output_format', 'png');
  if (route === 'sd3') form.append('model', model);
  const data = (await callJson(
    endpoint(base(target), `/v2beta/stable-image/generate/${route}`),
    { method: 'POST', headers: { Accept: 'application/json', ...bearer(target.apiKey) }, body: form },
    call(target, limits),
  )) as { image?: unknown; finish_reason?: unknown };
  if (data?.finish_reason === 'CONTENT_FILTERED') throw new AiError(502, 'Stability AI filtered the image out; try another prompt');
  return fromBase64(data?.image, 'Stability AI');
}

async function stabilityTest(target: ImageTarget, limits: CallLimits): Promise<ImageTest> {
  const data = (await callJson(endpoint(base(target), '/v1/user/balance'), { headers: { Accept: 'application/json', ...bearer(target.apiKey) } }, call(target, limits))) as {
    credits?: unknown;
  };
  const credits = typeof data?.credits === 'number' ? ` · ${Math.round(data.credits * 100) / 100} credits` : '';
  return { preview: `Stability AI${credits}`, models: [...STABILITY_MODELS] };
}

const countText = (n: number, noun = 'model') => `${n} ${noun}${n === 1 ? '' : 's'}`;

function requireKey(target: ImageTarget): void {
  if (IMAGE_PROVIDER_INFO[target.provider].needsApiKey && !target.apiKey) {
    throw new AiError(400, `${IMAGE_PROVIDER_INFO[target.provider].apiKeyLabel} is required`);
  }
}

/** Generates one picture; resolves with its data URL. */
export async function generateImage(target: ImageTarget, request: ImageRequest, limits: CallLimits): Promise<string> {
  requireKey(target);
  switch (target.provider) {
    case 'swarmui':
      return swarmGenerate(target, request, limits);
    case 'auto1111':
      return a1111Generate(target, request, limits);
    case 'openai':
      return openAiGenerate(target, request, limits);
    case 'stability':
      return stabilityGenerate(target, request, limits);
  }
}

export async function testImage(target: ImageTarget, limits: CallLimits): Promise<ImageTest> {
  requireKey(target);
  switch (target.provider) {
    case 'swarmui':
      return swarmTest(target, limits);
    case 'auto1111':
      return a1111Test(target, limits);
    case 'openai':
      return openAiTest(target, limits);
    case 'stability':
      return stabilityTest(target, limits);
  }
}
