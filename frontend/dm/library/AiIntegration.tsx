// "AI Integration": the text and image model settings. Keys are typed here and
// sent to the game server, which never sends them back: a stored key shows
// only as set, with its last four characters when it is long.
import { useState } from 'react';
import { testAiConnection, testImageConnection } from '../../protocol/ai-http';
import {
  IMAGE_PROVIDERS,
  IMAGE_PROVIDER_INFO,
  TEXT_PROVIDERS,
  TEXT_PROVIDER_INFO,
  type AiKeyHint,
  type AiSettings,
} from '../../protocol/ai-settings';
import { useSlice } from '../../session';
import { pickImageProvider, pickTextProvider } from './ai-logic';
import { aiSettingsStore } from './ai-settings-store';

const CONTAINER_HINT = 'The app runs in a container: reach the host machine through host.docker.internal, not localhost.';

const IMAGE_HELP: Readonly<Record<string, string>> = {
  swarmui: `From inside a container the host machine is reached through host.docker.internal rather than localhost.`,
  auto1111: `Launch with --api flag. From inside a container use host.docker.internal:7860 rather than localhost.`,
  openai: 'Hosted, paid. dall-e-3 supports 1024x1024, 1024x1792, 1792x1024. gpt-image-1 supports 1024x1024, 1024x1536, 1536x1024.',
  stability: 'Hosted, paid. Width/height are mapped to the closest supported aspect ratio. Models: core, ultra, sd3.5-large, sd3.5-medium.',
};

const keyNote = (hint: AiKeyHint) =>
  hint.set ? `A key is stored${hint.last4 ? ` (…${hint.last4})` : ''}; type a new one to replace it.` : '';

function numberIn(raw: string, min: number, max: number, fallback: number): number {
  const n = Number(raw);
  return raw.trim() !== '' && Number.isFinite(n) && n >= min && n <= max ? n : fallback;
}

/** A number input whose value outside its range (or not a number) counts as `fallback`. */
function BoundedNumber(props: {
  label: string;
  min: number;
  max: number;
  step?: number;
  fallback: number;
  value: number;
  onChange: (n: number) => void;
}) {
  const { label, min, max, step, fallback, value, onChange } = props;
  return (
    <label className="ui-field">
      <span className="ui-field-label">{label}</span>
      <input
        className="ui-input"
        type="number"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(e) => onChange(numberIn(e.target.value, min, max, fallback))}
      />
    </label>
  );
}

type Test = { state: 'idle' } | { state: 'running' } | { state: 'ok'; text: string; models?: string[] } | { state: 'failed'; text: string };

export function AiIntegration() {
  const store = aiSettingsStore();
  const { settings, keys } = useSlice(store, (s) => s);
  const [textTest, setTextTest] = useState<Test>({ state: 'idle' });
  const [imageTest, setImageTest] = useState<Test>({ state: 'idle' });
  const change = (fields: Partial<AiSettings>) => {
    store.change(fields);
    setTextTest({ state: 'idle' });
  };
  const image = IMAGE_PROVIDER_INFO[settings.imageProvider];
  const imageKeyMissing = image.needsApiKey && settings.imageApiKey === '' && !keys.imageApiKey.set;
  const imageTestBlocked = (image.needsBaseUrl && settings.imageBaseUrl.trim() === '') || imageKeyMissing;

  const runTextTest = async () => {
    setTextTest({ state: 'running' });
    const result = await testAiConnection(settings);
    setTextTest(result.ok ? { state: 'ok', text: `Connected — ${result.data}` } : { state: 'failed', text: result.error });
  };
  const runImageTest = async () => {
    if (imageTestBlocked) return;
    setImageTest({ state: 'running' });
    const result = await testImageConnection({
      provider: settings.imageProvider,
      baseUrl: settings.imageBaseUrl,
      apiKey: settings.imageApiKey,
    });
    setImageTest(
      result.ok
        ? { state: 'ok', text: `Connected — ${result.data.preview}`, models: result.data.models }
        : { state: 'failed', text: result.error },
    );
  };

  return (
    <div className="dm-ai-settings">
      <p className="dm-hint">Configure a local or cloud LLM to generate stat blocks on the fly and to scan spell PDFs.</p>
      <p className="dm-ai-note">
        <strong>For the PDF spell scanner:</strong> use a vision-capable model (Gemma 3/4 Vision, Llama 3.2 Vision, GPT-4o, etc.) and raise
        the model's context window to at least 16k tokens (32k+ for full books); a small context silently truncates pages and drops spells.
        Stat-block generation needs no vision and works with any chat model.
      </p>
      <label className="ui-field">
        <span className="ui-field-label">Provider</span>
        <select
          className="ui-input"
          aria-label="Provider"
          value={settings.provider}
          onChange={(e) => change(pickTextProvider(e.target.value as AiSettings['provider']))}
        >
          {TEXT_PROVIDERS.map((p) => (
            <option key={p} value={p}>
              {TEXT_PROVIDER_INFO[p].label}
            </option>
          ))}
        </select>
      </label>
      <label className="ui-field">
        <span className="ui-field-label">Base URL</span>
        <input
          className="ui-input"
          placeholder={TEXT_PROVIDER_INFO[settings.provider].defaultBaseUrl || 'https://llm.example.com'}
          value={settings.baseUrl}
          onChange={(e) => change({ baseUrl: e.target.value })}
        />
      </label>
      {(settings.provider === 'lmstudio' || settings.provider === 'ollama') && <p className="dm-hint">{CONTAINER_HINT}</p>}
      {settings.provider === 'openai' && <p className="dm-hint">/v1/chat/completions is appended automatically</p>}
      <label className="ui-field">
        <span className="ui-field-label">Model Name{settings.provider === 'openai' ? '' : ' (optional)'}</span>
        <input
          className="ui-input"
          placeholder={
            settings.provider === 'ollama' ? 'llama3' : settings.provider === 'openai' ? 'gpt-4o' : 'leave blank to use whatever is loaded'
          }
          value={settings.model}
          onChange={(e) => change({ model: e.target.value })}
        />
      </label>
      {(settings.provider === 'openai' || settings.provider === 'custom') && (
        <label className="ui-field">
          <span className="ui-field-label">API Key</span>
          <input
            className="ui-input"
            type="password"
            autoComplete="off"
            placeholder="sk-••••••••"
            value={settings.apiKey}
            onChange={(e) => change({ apiKey: e.target.value })}
          />
          {keys.apiKey.set && settings.apiKey === '' && <small className="dm-hint">{keyNote(keys.apiKey)}</small>}
        </label>
      )}
      <button
        type="button"
        className="ui-button"
        disabled={settings.baseUrl.trim() === '' || textTest.state === 'running'}
        onClick={() => void runTextTest()}
      >
        {textTest.state === 'running' ? 'Testing...' : 'Test Connection'}
      </button>
      {textTest.state === 'ok' && <p className="dm-ok-note">{textTest.text}</p>}
      {textTest.state === 'failed' && <p className="dm-error-note">{textTest.text}</p>}

      <label className="dm-check">
        <input type="checkbox" checked={settings.imageEnabled} onChange={(e) => change({ imageEnabled: e.target.checked })} /> Generate
        token images
      </label>
      <p className="dm-hint">When AI generates a creature, also produce a portrait via SwarmUI and use it as the token avatar.</p>
      {settings.imageEnabled && (
        <div className="dm-ai-image">
          <label className="ui-field">
            <span className="ui-field-label">Image provider</span>
            <select
              className="ui-input"
              aria-label="Image provider"
              value={settings.imageProvider}
              onChange={(e) => {
                change(pickImageProvider(settings, e.target.value as AiSettings['imageProvider']));
                setImageTest({ state: 'idle' });
              }}
            >
              {IMAGE_PROVIDERS.map((p) => (
                <option key={p} value={p}>
                  {IMAGE_PROVIDER_INFO[p].label}
                </option>
              ))}
            </select>
          </label>
          {image.needsBaseUrl && (
            <label className="ui-field">
              <span className="ui-field-label">Base URL</span>
              <input
                className="ui-input"
                placeholder={image.placeholderUrl}
                value={settings.imageBaseUrl}
                onChange={(e) => change({ imageBaseUrl: e.target.value })}
              />
              <small className="dm-hint">{IMAGE_HELP[image.id]}</small>
            </label>
          )}
          {!image.needsBaseUrl && <p className="dm-hint">{IMAGE_HELP[image.id]}</p>}
          <label className="ui-field">
            <span className="ui-field-label">
              {image.apiKeyLabel}
              {image.needsApiKey ? '' : ' (optional)'}
            </span>
            <input
              className="ui-input"
              type="password"
              autoComplete="off"
              placeholder={image.needsApiKey ? 'sk-••••••••' : 'leave blank if no auth'}
              value={settings.imageApiKey}
              onChange={(e) => change({ imageApiKey: e.target.value })}
            />
            {keys.imageApiKey.set && settings.imageApiKey === '' && <small className="dm-hint">{keyNote(keys.imageApiKey)}</small>}
            {!image.needsApiKey && image.id !== 'openai' && (
              <small className="dm-hint">
                Most local installs leave this blank. If you've set --api-auth or proxied behind auth, paste the bearer token here.
              </small>
            )}
          </label>
          <label className="ui-field">
            <span className="ui-field-label">Model {image.needsApiKey ? '' : '(optional)'}</span>
            <input
              className="ui-input"
              placeholder={
                image.id === 'openai'
                  ? 'dall-e-3'
                  : image.id === 'stability'
                    ? 'core (or sd3.5-large, ultra)'
                    : "leave blank to use whatever's loaded"
              }
              value={settings.imageModel}
              onChange={(e) => change({ imageModel: e.target.value })}
            />
          </label>
          <div className="dm-ai-numbers">
            {image.supportsCustomSize && (
              <>
                <BoundedNumber
                  label="Width"
                  min={256}
                  max={2048}
                  step={64}
                  fallback={768}
                  value={settings.imageWidth}
                  onChange={(imageWidth) => change({ imageWidth })}
                />
                <BoundedNumber
                  label="Height"
                  min={256}
                  max={2048}
                  step={64}
                  fallback={768}
                  value={settings.imageHeight}
                  onChange={(imageHeight) => change({ imageHeight })}
                />
              </>
            )}
            {image.supportsSteps && (
              <BoundedNumber
                label="Steps"
                min={1}
                max={150}
                fallback={25}
                value={settings.imageSteps}
                onChange={(imageSteps) => change({ imageSteps })}
              />
            )}
            {image.supportsCfg && (
              <BoundedNumber
                label="CFG"
                min={1}
                max={30}
                step={0.5}
                fallback={6}
                value={settings.imageCfgScale}
                onChange={(imageCfgScale) => change({ imageCfgScale })}
              />
            )}
          </div>
          <label className="ui-field">
            <span className="ui-field-label">
              Prompt template{' '}
              <small>
                — {'{name}'} and {'{appearance}'} are substituted; appearance is auto-appended if you don't include the placeholder
              </small>
            </span>
            <textarea
              className="ui-input"
              rows={2}
              value={settings.imagePromptTemplate}
              onChange={(e) => change({ imagePromptTemplate: e.target.value })}
            />
          </label>
          {image.supportsNegativePrompt && (
            <label className="ui-field">
              <span className="ui-field-label">Negative prompt (optional)</span>
              <input
                className="ui-input"
                placeholder="things you don't want — e.g. blurry, watermark, extra limbs"
                value={settings.imageNegativePrompt}
                onChange={(e) => change({ imageNegativePrompt: e.target.value })}
              />
            </label>
          )}
          <label className="dm-check">
            <input type="checkbox" checked={settings.imageAllowNsfw} onChange={(e) => change({ imageAllowNsfw: e.target.checked })} /> Allow
            NSFW content
          </label>
          <p className="dm-hint">
            {image.supportsNegativePrompt
              ? 'When off, safe-content terms are appended to the negative prompt. When on, only your prompt + your negative prompt are sent — what you actually get depends on the model loaded.'
              : 'This provider has its own content policy and ignores negative prompts. Toggling this only affects how your locally-stored settings are exported.'}
          </p>
          <button
            type="button"
            className="ui-button"
            disabled={imageTestBlocked || imageTest.state === 'running'}
            onClick={() => void runImageTest()}
          >
            {imageTest.state === 'running' ? 'Testing...' : 'Test Image Connection'}
          </button>
          {imageTest.state === 'failed' && <p className="dm-error-note">{imageTest.text}</p>}
          {imageTest.state === 'ok' && (
            <div>
              <p className="dm-ok-note">{imageTest.text}</p>
              {imageTest.models && imageTest.models.length > 0 && (
                <>
                  <p className="dm-hint">Models found ({imageTest.models.length}) — click to use:</p>
                  <div className="dm-ai-models">
                    {imageTest.models.slice(0, 30).map((m) => (
                      <button
                        key={m}
                        type="button"
                        className={`ui-button${settings.imageModel === m ? ' is-active' : ''}`}
                        onClick={() => change({ imageModel: m })}
                      >
                        {m}
                      </button>
                    ))}
                  </div>
                  <p className="dm-hint">Leave the Model field blank to auto-pick the first one.</p>
                </>
              )}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
