import { describe, expect, it } from 'vitest';
import { AI_SETTINGS_DEFAULTS, IMAGE_PROVIDER_INFO, type AiSettings } from '../../protocol/ai-settings';
import {
  defaultPortraitPrompt,
  generatorReady,
  generatorSubtitle,
  mergeServerSettings,
  pickImageProvider,
  pickTextProvider,
  portraitImageFields,
  portraitsPossible,
  readStoredSettings,
  storableSettings,
} from './ai-logic';

const settings = (fields: Partial<AiSettings> = {}): AiSettings => ({ ...AI_SETTINGS_DEFAULTS, ...fields });

describe('default portrait prompt', () => {
  it.each([
    [
      'the default template',
      'fantasy portrait of a {name}, detailed digital painting, dramatic lighting, painterly',
      'fantasy portrait of a Owlbear, detailed digital painting, dramatic lighting, painterly',
    ],
    ['an empty template takes the default', '', 'fantasy portrait of a Owlbear, detailed digital painting, dramatic lighting, painterly'],
    ['a template without the name gets it appended', 'oil painting', 'oil painting, Owlbear'],
    ['appearance is dropped and the commas tidied', '{name}, {appearance}, moody', 'Owlbear, moody'],
    ['only the placeholders and commas leave the bare name', ', {appearance} , {name} ,', 'Owlbear'],
    ['runs of blanks become one', 'portrait   of  {name}', 'portrait of Owlbear'],
  ])('%s', (_, template, prompt) => {
    expect(defaultPortraitPrompt(template, 'Owlbear')).toBe(prompt);
  });
});

describe('portrait image fields', () => {
  it('takes the image model settings, swarmui when no provider is set', () => {
    const s = settings({ imageBaseUrl: 'http://img', imageModel: 'sdxl', imageNegativePrompt: 'blurry', imageAllowNsfw: true });
    expect(portraitImageFields(s)).toEqual({
      provider: s.imageProvider || 'swarmui',
      baseUrl: 'http://img',
      model: 'sdxl',
      negativePrompt: 'blurry',
      allowNsfw: true,
      width: s.imageWidth,
      height: s.imageHeight,
      steps: s.imageSteps,
      cfgScale: s.imageCfgScale,
    });
    expect(portraitImageFields({ ...s, imageProvider: '' as AiSettings['imageProvider'] }).provider).toBe('swarmui');
  });
});

describe('AI settings', () => {
  it.each([
    ['blank', '', false],
    ['only spaces', '   ', false],
    ['an address', 'http://127.0.0.1:1234', true],
  ])('the generator with a %s base address is offered: %s', (_, baseUrl, ready) => {
    expect(generatorReady({ baseUrl })).toBe(ready);
  });

  it.each([
    [{ imageEnabled: true, imageBaseUrl: 'http://x' }, true],
    [{ imageEnabled: true, imageBaseUrl: '  ' }, false],
    [{ imageEnabled: false, imageBaseUrl: 'http://x' }, false],
  ])('portraits %j → %s', (fields, possible) => {
    expect(portraitsPossible(fields)).toBe(possible);
  });

  it.each([
    [
      'the default address moves to a hosted provider’s empty one',
      'swarmui',
      IMAGE_PROVIDER_INFO.swarmui.defaultBaseUrl,
      'openai',
      { imageBaseUrl: '' },
    ],
    ['a typed address stays', 'swarmui', 'http://gpu-box:7801', 'openai', {}],
    ['an empty address takes the new default', 'openai', '', 'auto1111', { imageBaseUrl: IMAGE_PROVIDER_INFO.auto1111.defaultBaseUrl }],
  ] as const)('%s', (_, from, address, to, extra) => {
    expect(pickImageProvider({ imageProvider: from, imageBaseUrl: address }, to)).toEqual({ imageProvider: to, imageModel: '', ...extra });
  });

  it('fills in the text provider’s address', () => {
    expect(pickTextProvider('ollama')).toEqual({ provider: 'ollama', baseUrl: 'http://host.docker.internal:11434' });
    expect(pickTextProvider('custom')).toEqual({ provider: 'custom', baseUrl: '' });
  });

  it('never writes keys to browser storage and drops old stored ones', () => {
    const written = JSON.parse(storableSettings(settings({ apiKey: 'sk-secret', imageApiKey: 'img-secret', model: 'm' })));
    expect(written).not.toHaveProperty('apiKey');
    expect(written).not.toHaveProperty('imageApiKey');
    expect(written.model).toBe('m');
    const old = readStoredSettings(JSON.stringify({ provider: 'openai', apiKey: 'sk-old', imageApiKey: 'x' }));
    expect(old).toMatchObject({ provider: 'openai', apiKey: '', imageApiKey: '' });
    expect(readStoredSettings('{not json')).toEqual(settings());
  });

  it('lays the server record over the local one and keeps keys typed here', () => {
    const merged = mergeServerSettings(settings({ apiKey: 'typed', model: 'local' }), settings({ model: 'server', apiKey: '' }));
    expect(merged).toMatchObject({ model: 'server', apiKey: 'typed' });
  });

  it('names the provider and model in the generator', () => {
    expect(generatorSubtitle({ provider: 'lmstudio', model: '' })).toBe('Generating via LM Studio');
    expect(generatorSubtitle({ provider: 'custom', model: 'qwen' })).toBe('Generating via Custom (OpenAI-compat) · qwen');
  });
});
