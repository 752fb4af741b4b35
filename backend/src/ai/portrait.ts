// Portrait prompts: the DM's template filled with a creature's name and
// appearance, and the negative prompt with the safe-content terms.
import { DEFAULT_IMAGE_PROMPT_TEMPLATE, IMAGE_PROVIDER_INFO, type ImageProvider } from '../../../frontend/protocol/ai-settings';

/** Added to the negative prompt unless the DM allows NSFW content. */
export const SAFE_CONTENT_TERMS = 'nsfw, nudity, naked, explicit, sexual content, gore';

/** Commas and spaces left behind by empty placeholders. */
export function tidyPrompt(text: string): string {
  let out = text;
  for (let before = ''; before !== out; ) {
    before = out;
    out = out.replace(/,\s*,/g, ',');
  }
  return out
    .replace(/\s+,/g, ',')
    .replace(/\s{2,}/g, ' ')
    .trim()
    .replace(/^,\s*/, '')
    .replace(/\s*,$/, '');
}

/**
 * The template with {name} and {appearance} filled in; a template without the
 * placeholders gets them appended, so neither is lost.
 */
export function portraitPrompt(template: string, name: string, appearance: string): string {
  let text = template.trim() || DEFAULT_IMAGE_PROMPT_TEMPLATE;
  if (!text.includes('{name}')) text += ', {name}';
  if (!text.includes('{appearance}') && appearance.trim()) text += ', {appearance}';
  return tidyPrompt(text.split('{name}').join(name.trim()).split('{appearance}').join(appearance.trim()));
}

/** What the provider is told to avoid; providers without negative prompts get nothing. */
export function negativePrompt(provider: ImageProvider, negative: string, allowNsfw: boolean): string {
  if (!IMAGE_PROVIDER_INFO[provider].supportsNegativePrompt) return '';
  return tidyPrompt([negative.trim(), allowNsfw ? '' : SAFE_CONTENT_TERMS].filter(Boolean).join(', '));
}
