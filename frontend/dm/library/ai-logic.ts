// The AI settings as the DM console keeps them, and the generator's decisions:
// what browser storage holds (never the keys), how picking a provider changes
// the addresses, when portraits are possible and the default portrait prompt.
import { CREATURE_TYPES } from '../../rules/creature';
import {
  AI_SETTINGS_DEFAULTS,
  DEFAULT_IMAGE_PROMPT_TEMPLATE,
  IMAGE_PROVIDER_INFO,
  TEXT_PROVIDER_INFO,
  readAiSettings,
  type AiSettings,
  type ImageProvider,
  type TextProvider,
} from '../../protocol/ai-settings';
import type { CreatureBriefRequest, GenerateImageRequest } from '../../protocol/ai-http';

export const AI_STORAGE_KEY = 'corvane_ai_settings';

/** Stored settings over the defaults; unreadable storage gives the defaults. Keys found there are not taken. */
export function readStoredSettings(raw: string | null): AiSettings {
  let parsed: unknown;
  try {
    parsed = raw === null ? undefined : JSON.parse(raw);
  } catch {
    parsed = undefined;
  }
  return { ...readAiSettings(parsed), apiKey: '', imageApiKey: '' };
}

/** What browser storage keeps: the whole record but the two keys. */
export function storableSettings(settings: AiSettings): string {
  return JSON.stringify(settings, (key, value: unknown) => (key === 'apiKey' || key === 'imageApiKey' ? undefined : value));
}

/**
 * The server's stored record laid over the local one. The server never sends
 * keys back, so keys typed on this page stay.
 */
export function mergeServerSettings(local: AiSettings, server: AiSettings): AiSettings {
  return { ...AI_SETTINGS_DEFAULTS, ...local, ...server, apiKey: local.apiKey, imageApiKey: local.imageApiKey };
}

/** Picking a text provider fills in its address. */
export function pickTextProvider(provider: TextProvider): Partial<AiSettings> {
  return { provider, baseUrl: TEXT_PROVIDER_INFO[provider].defaultBaseUrl };
}

/**
 * Picking an image provider empties the model and moves an address still at
 * the old provider's default (or empty) to the new one's; a typed address stays.
 */
export function pickImageProvider(settings: Pick<AiSettings, 'imageProvider' | 'imageBaseUrl'>, next: ImageProvider): Partial<AiSettings> {
  const previous = IMAGE_PROVIDER_INFO[settings.imageProvider].defaultBaseUrl;
  const keep = settings.imageBaseUrl !== '' && settings.imageBaseUrl !== previous;
  return { imageProvider: next, imageModel: '', ...(keep ? {} : { imageBaseUrl: IMAGE_PROVIDER_INFO[next].defaultBaseUrl }) };
}

/** Whether "AI" is offered at all. */
export const generatorReady = (settings: Pick<AiSettings, 'baseUrl'>) => settings.baseUrl.trim() !== '';

/** Portraits (generator's portrait step and regeneration) need the switch and an image address. */
export const portraitsPossible = (settings: Pick<AiSettings, 'imageEnabled' | 'imageBaseUrl'>) =>
  settings.imageEnabled && settings.imageBaseUrl.trim() !== '';

/**
 * The image model's part of a portrait request, from the settings; the
 * generator adds the appearance and template, regeneration the DM's prompt.
 */
export function portraitImageFields(
  settings: AiSettings,
): Omit<GenerateImageRequest, 'name' | 'appearance' | 'promptTemplate' | 'rawPrompt'> {
  return {
    provider: settings.imageProvider || 'swarmui',
    baseUrl: settings.imageBaseUrl,
    model: settings.imageModel,
    negativePrompt: settings.imageNegativePrompt,
    allowNsfw: settings.imageAllowNsfw,
    width: settings.imageWidth,
    height: settings.imageHeight,
    steps: settings.imageSteps,
    cfgScale: settings.imageCfgScale,
  };
}

/** "Generating via LM Studio · qwen-7b". */
export function generatorSubtitle(settings: Pick<AiSettings, 'provider' | 'model'>): string {
  const label = TEXT_PROVIDER_INFO[settings.provider].label;
  return `Generating via ${label}${settings.model ? ` · ${settings.model}` : ''}`;
}

/** The regeneration dialog's starting prompt for a creature. */
export function defaultPortraitPrompt(template: string, name: string): string {
  let base = template;
  if (base === '') base = DEFAULT_IMAGE_PROMPT_TEMPLATE;
  else if (!base.includes('{name}')) base = `${base}, {name}`;
  return base
    .split('{name}')
    .join(name)
    .split('{appearance}')
    .join('')
    .replace(/,\s*,/g, ',')
    .replace(/\s+,/g, ',')
    .replace(/\s{2,}/g, ' ')
    .trim()
    .replace(/^,\s*/, '')
    .replace(/\s*,$/, '');
}

export const CR_CHOICES = ['1/8', '1/4', '1/2', ...Array.from({ length: 30 }, (_, i) => String(i + 1))];
/** The creature types a brief may name: the rules' own list. */
export const TYPE_CHOICES = CREATURE_TYPES;

export function newBrief(): CreatureBriefRequest {
  return {
    name: '',
    cr: '1',
    creature_type: 'Humanoid',
    size: 'medium',
    appearance: '',
    personality: '',
    environment: '',
    special_notes: '',
    has_legendary_actions: false,
  };
}
