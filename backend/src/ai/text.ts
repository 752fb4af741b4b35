// Text and vision models: OpenAI's chat completions (also spoken by LM Studio
// and other OpenAI-compatible servers) and Ollama's own chat API.
import { OPENAI_BASE_URL, TEXT_PROVIDER_INFO, type TextProvider } from '../../../frontend/protocol/ai-settings';
import { AiError, baseAddress, bearer, callJson, endpoint, jsonInit, type CallLimits, type OutboundCall } from './outbound';

export interface TextTarget {
  provider: TextProvider;
  baseUrl: string;
  apiKey: string;
  /** Empty: whatever the provider has loaded. */
  model: string;
}

export interface ChatMessage {
  role: 'system' | 'user';
  text: string;
  /** A page or picture for a vision model. */
  image?: { mime: string; base64: string };
}

export interface ChatOptions extends CallLimits {
  temperature?: number;
  maxTokens?: number;
  /** Ask for a JSON answer where the API has a switch for it. */
  json?: boolean;
}

const service = (target: TextTarget) => TEXT_PROVIDER_INFO[target.provider].label;

function call(target: TextTarget, limits: CallLimits): OutboundCall {
  return { ...limits, service: service(target), secrets: [target.apiKey] };
}

function base(target: TextTarget): URL {
  return baseAddress(target.baseUrl, 'text model', target.provider === 'openai' ? OPENAI_BASE_URL : '');
}

/** OpenAI-style path under the base: "/v1" is added unless the address already names a version. */
function openAiUrl(target: TextTarget, path: '/chat/completions' | '/models'): string {
  const url = base(target);
  url.pathname = url.pathname.replace(/\/chat\/completions$/, '');
  if (!/\/v\d+[a-z]*$/.test(url.pathname)) url.pathname = `${url.pathname.replace(/\/+$/, '')}/v1`;
  return endpoint(url, path);
}

/** Ollama's own API lives at /api; an address given with /api or /v1 is taken back to the root. */
function ollamaUrl(target: TextTarget, path: '/api/chat' | '/api/tags'): string {
  const url = base(target);
  url.pathname = url.pathname.replace(/\/(?:api|v1)$/, '');
  return endpoint(url, path);
}

const textOf = (content: unknown): string => {
  if (typeof content === 'string') return content;
  if (Array.isArray(content)) {
    return content.map((part) => (part && typeof part === 'object' && typeof part.text === 'string' ? part.text : '')).join('');
  }
  return '';
};

/** Model names the provider offers. */
export async function listTextModels(target: TextTarget, limits: CallLimits): Promise<string[]> {
  const headers = { Accept: 'application/json', ...bearer(target.apiKey) };
  if (target.provider === 'ollama') {
    const data = (await callJson(ollamaUrl(target, '/api/tags'), { headers }, call(target, limits))) as { models?: unknown };
    const models = Array.isArray(data?.models) ? data.models : [];
    return models.map((m) => (m && typeof m === 'object' ? String((m as { name?: unknown; model?: unknown }).name ?? (m as { model?: unknown }).model ?? '') : '')).filter(Boolean);
  }
  const data = (await callJson(openAiUrl(target, '/models'), { headers }, call(target, limits))) as { data?: unknown };
  const models = Array.isArray(data?.data) ? data.data : [];
  return models.map((m) => (m && typeof m === 'object' ? String((m as { id?: unknown }).id ?? '') : '')).filter(Boolean);
}

async function modelFor(target: TextTarget, limits: CallLimits): Promise<string | undefined> {
  if (target.model) return target.model;
  if (target.provider === 'openai') throw new AiError(400, 'Set a model name for OpenAI (for example gpt-4o)');
  // OpenAI-compatible local servers answer with the loaded model when none is named.
  if (target.provider !== 'ollama') return undefined;
  const [first] = await listTextModels(target, limits);
  if (!first) throw new AiError(502, 'Ollama has no models installed');
  return first;
}

/** One chat turn; resolves with the model's answer text. */
export async function chat(target: TextTarget, messages: readonly ChatMessage[], options: ChatOptions): Promise<string> {
  const limits: CallLimits = { timeoutMs: options.timeoutMs, signal: options.signal };
  const model = await modelFor(target, limits);
  let answer: unknown;
  if (target.provider === 'ollama') {
    const body = {
      model,
      stream: false,
      messages: messages.map((m) => ({ role: m.role, content: m.text, ...(m.image ? { images: [m.image.base64] } : {}) })),
      ...(options.json ? { format: 'json' } : {}),
      options: {
        ...(options.temperature !== undefined ? { temperature: options.temperature } : {}),
        ...(options.maxTokens ? { num_predict: options.maxTokens } : {}),
      },
    };
    const data = (await callJson(ollamaUrl(target, '/api/chat'), jsonInit(body, bearer(target.apiKey)), call(target, limits))) as {
      message?: { content?: unknown };
    };
    answer = data?.message?.content;
  } else {
    const body = {
      ...(model ? { model } : {}),
      messages: messages.map((m) => ({
        role: m.role,
        content: m.image
          ? [
              { type: 'text', text: m.text },
              { type: 'image_url', image_url: { url: `data:${m.image.mime};base64,${m.image.base64}` } },
            ]
          : m.text,
      })),
      ...(options.temperature !== undefined ? { temperature: options.temperature } : {}),
      ...(options.maxTokens ? { max_tokens: options.maxTokens } : {}),
      stream: false,
    };
    const data = (await callJson(openAiUrl(target, '/chat/completions'), jsonInit(body, bearer(target.apiKey)), call(target, limits))) as {
      choices?: Array<{ message?: { content?: unknown } }>;
    };
    answer = Array.isArray(data?.choices) ? data.choices[0]?.message?.content : undefined;
  }
  const text = textOf(answer);
  if (text.trim() === '') throw new AiError(502, `${service(target)} answered without any text`);
  return text;
}

/** The connection test: the model list, or when the server has none to give, a one-word chat. */
export async function testText(target: TextTarget, limits: CallLimits): Promise<string> {
  let models: string[] | undefined;
  try {
    models = await listTextModels(target, limits);
  } catch (err) {
    if (!(err instanceof AiError) || !/ answered 404/.test(err.message)) throw err;
  }
  if (models === undefined) {
    const reply = await chat(target, [{ role: 'user', text: 'Reply with the single word OK.' }], { ...limits, maxTokens: 5 });
    return `Model replied: ${reply.trim().slice(0, 60)}`;
  }
  if (target.model && !models.includes(target.model)) {
    return `${models.length} model${models.length === 1 ? '' : 's'} available, but not "${target.model}"`;
  }
  const shown = models.slice(0, 5).join(', ');
  return models.length === 0 ? 'No models available' : `${models.length} model${models.length === 1 ? '' : 's'}: ${shown}${models.length > 5 ? ', …' : ''}`;
}
