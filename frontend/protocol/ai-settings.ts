// The AI settings record (one per device, mirrored on the game server with its
// keys), its defaults and the provider tables. Shared by the client and the
// game server, which reads stored and sent records through `readAiSettings`.

import { isPlainObject, toBoolean, toFiniteNumber } from '../shared/coerce';

export const TEXT_PROVIDERS = ['lmstudio', 'ollama', 'openai', 'custom'] as const;
export type TextProvider = (typeof TEXT_PROVIDERS)[number];

export const IMAGE_PROVIDERS = ['swarmui', 'auto1111', 'openai', 'stability'] as const;
export type ImageProvider = (typeof IMAGE_PROVIDERS)[number];

/** How a program inside a container reaches the machine that hosts it. */
export const CONTAINER_HOST = 'host.docker.internal';
export const OPENAI_BASE_URL = 'https://api.openai.com';
export const STABILITY_BASE_URL = 'https://api.stability.ai';

export const DEFAULT_IMAGE_PROMPT_TEMPLATE =
  'fantasy portrait of a {name}, detailed digital painting, dramatic lighting, painterly';

export interface AiSettings {
  provider: TextProvider;
  baseUrl: string;
  apiKey: string;
  model: string;
  imageEnabled: boolean;
  imageProvider: ImageProvider;
  imageBaseUrl: string;
  imageApiKey: string;
  imageModel: string;
  imageWidth: number;
  imageHeight: number;
  imageSteps: number;
  imageCfgScale: number;
  imagePromptTemplate: string;
  imageNegativePrompt: string;
  imageAllowNsfw: boolean;
}

export const AI_SECRET_FIELDS = ['apiKey', 'imageApiKey'] as const;
export type AiSecretField = (typeof AI_SECRET_FIELDS)[number];

/**
 * What the game server shows of a stored key, which it never sends: whether
 * one is set and, for a long one, its last four characters.
 */
export interface AiKeyHint {
  set: boolean;
  last4?: string;
}
export type AiKeyHints = Record<AiSecretField, AiKeyHint>;

/** The key hints of an answer; anything unreadable counts as no key set. */
export function readAiKeyHints(value: unknown): AiKeyHints {
  const raw = isPlainObject(value) ? value : {};
  const hint = (entry: unknown): AiKeyHint => {
    if (!isPlainObject(entry) || entry.set !== true) return { set: false };
    return typeof entry.last4 === 'string' && entry.last4.length <= 4 ? { set: true, last4: entry.last4 } : { set: true };
  };
  return { apiKey: hint(raw.apiKey), imageApiKey: hint(raw.imageApiKey) };
}

export interface TextProviderInfo {
  id: TextProvider;
  label: string;
  /** The base address filled in when the DM picks the provider. */
  defaultBaseUrl: string;
}

export const TEXT_PROVIDER_INFO: Readonly<Record<TextProvider, TextProviderInfo>> = {
  lmstudio: { id: 'lmstudio', label: 'LM Studio', defaultBaseUrl: `http://${CONTAINER_HOST}:1234` },
  ollama: { id: 'ollama', label: 'Ollama', defaultBaseUrl: `http://${CONTAINER_HOST}:11434` },
  openai: { id: 'openai', label: 'OpenAI', defaultBaseUrl: OPENAI_BASE_URL },
  custom: { id: 'custom', label: 'Custom (OpenAI-compat)', defaultBaseUrl: '' },
};

export interface ImageProviderInfo {
  id: ImageProvider;
  label: string;
  defaultBaseUrl: string;
  placeholderUrl: string;
  needsBaseUrl: boolean;
  needsApiKey: boolean;
  supportsNegativePrompt: boolean;
  supportsCfg: boolean;
  supportsSteps: boolean;
  supportsCustomSize: boolean;
  apiKeyLabel: string;
}

const imageProvider = (info: Omit<ImageProviderInfo, 'placeholderUrl'>): ImageProviderInfo => ({
  ...info,
  placeholderUrl: info.defaultBaseUrl,
});

export const IMAGE_PROVIDER_INFO: Readonly<Record<ImageProvider, ImageProviderInfo>> = {
  swarmui: imageProvider({
    id: 'swarmui',
    label: 'SwarmUI',
    defaultBaseUrl: `http://${CONTAINER_HOST}:7801`,
    needsBaseUrl: true,
    needsApiKey: false,
    supportsNegativePrompt: true,
    supportsCfg: true,
    supportsSteps: true,
    supportsCustomSize: true,
    apiKeyLabel: 'Optional auth token',
  }),
  auto1111: imageProvider({
    id: 'auto1111',
    label: 'Stable Diffusion WebUI (AUTO1111)',
    defaultBaseUrl: `http://${CONTAINER_HOST}:7860`,
    needsBaseUrl: true,
    needsApiKey: false,
    supportsNegativePrompt: true,
    supportsCfg: true,
    supportsSteps: true,
    supportsCustomSize: true,
    apiKeyLabel: 'Optional auth token (Bearer)',
  }),
  openai: imageProvider({
    id: 'openai',
    label: 'OpenAI Images (DALL·E / gpt-image)',
    defaultBaseUrl: '',
    needsBaseUrl: false,
    needsApiKey: true,
    supportsNegativePrompt: false,
    supportsCfg: false,
    supportsSteps: false,
    supportsCustomSize: true,
    apiKeyLabel: 'OpenAI API key',
  }),
  stability: imageProvider({
    id: 'stability',
    label: 'Stability AI',
    defaultBaseUrl: '',
    needsBaseUrl: false,
    needsApiKey: true,
    supportsNegativePrompt: true,
    supportsCfg: false,
    supportsSteps: false,
    supportsCustomSize: true,
    apiKeyLabel: 'Stability API key',
  }),
};

export const AI_SETTINGS_DEFAULTS: Readonly<AiSettings> = {
  provider: 'lmstudio',
  baseUrl: TEXT_PROVIDER_INFO.lmstudio.defaultBaseUrl,
  apiKey: '',
  model: '',
  imageEnabled: false,
  imageProvider: 'swarmui',
  imageBaseUrl: IMAGE_PROVIDER_INFO.swarmui.defaultBaseUrl,
  imageApiKey: '',
  imageModel: '',
  imageWidth: 768,
  imageHeight: 768,
  imageSteps: 25,
  imageCfgScale: 6,
  imagePromptTemplate: DEFAULT_IMAGE_PROMPT_TEMPLATE,
  imageNegativePrompt: '',
  imageAllowNsfw: false,
};

export const isTextProvider = (value: unknown): value is TextProvider =>
  typeof value === 'string' && (TEXT_PROVIDERS as readonly string[]).includes(value);
export const isImageProvider = (value: unknown): value is ImageProvider =>
  typeof value === 'string' && (IMAGE_PROVIDERS as readonly string[]).includes(value);

/** Longest accepted text of a settings field; templates are the long ones. */
export const AI_TEXT_LIMIT = 4000;

const clampNumber = (value: unknown, min: number, max: number, fallback: number, step = 1) => {
  const n = toFiniteNumber(value);
  if (n === undefined || n < min || n > max) return fallback;
  return step === 1 ? Math.round(n) : Math.round(n / step) * step;
};

const text = (value: unknown, fallback: string) =>
  typeof value === 'string' ? value.slice(0, AI_TEXT_LIMIT) : fallback;

/**
 * A settings record from anything: every known field read over its default
 * (numbers in their ranges, unknown providers as the default one), unknown
 * fields dropped.
 */
export function readAiSettings(value: unknown, base: Readonly<AiSettings> = AI_SETTINGS_DEFAULTS): AiSettings {
  const raw = isPlainObject(value) ? value : {};
  return {
    provider: isTextProvider(raw.provider) ? raw.provider : base.provider,
    baseUrl: text(raw.baseUrl, base.baseUrl).trim(),
    apiKey: text(raw.apiKey, base.apiKey).trim(),
    model: text(raw.model, base.model).trim(),
    imageEnabled: toBoolean(raw.imageEnabled) ?? base.imageEnabled,
    imageProvider: isImageProvider(raw.imageProvider) ? raw.imageProvider : base.imageProvider,
    imageBaseUrl: text(raw.imageBaseUrl, base.imageBaseUrl).trim(),
    imageApiKey: text(raw.imageApiKey, base.imageApiKey).trim(),
    imageModel: text(raw.imageModel, base.imageModel).trim(),
    imageWidth: clampNumber(raw.imageWidth, 256, 2048, base.imageWidth),
    imageHeight: clampNumber(raw.imageHeight, 256, 2048, base.imageHeight),
    imageSteps: clampNumber(raw.imageSteps, 1, 150, base.imageSteps),
    imageCfgScale: clampNumber(raw.imageCfgScale, 1, 30, base.imageCfgScale, 0.5),
    imagePromptTemplate: text(raw.imagePromptTemplate, base.imagePromptTemplate),
    imageNegativePrompt: text(raw.imageNegativePrompt, base.imageNegativePrompt),
    imageAllowNsfw: toBoolean(raw.imageAllowNsfw) ?? base.imageAllowNsfw,
  };
}

/** Whether the settings can make portraits: the provider's address and key are there when it needs them. */
export function imageProviderReady(settings: Pick<AiSettings, 'imageProvider' | 'imageBaseUrl' | 'imageApiKey'>): boolean {
  const info = IMAGE_PROVIDER_INFO[settings.imageProvider];
  if (info.needsBaseUrl && settings.imageBaseUrl.trim() === '') return false;
  if (info.needsApiKey && settings.imageApiKey.trim() === '') return false;
  return true;
}
