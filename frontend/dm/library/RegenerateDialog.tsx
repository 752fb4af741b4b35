// "Regenerate portrait": the DM's own prompt goes to the image model; the new
// picture is saved on the creature at once.
import { useState } from 'react';
import { dataUrlFile, generateImage } from '../../protocol/ai-http';
import type { AiSettings } from '../../protocol/ai-settings';
import { saveCreatureFields } from '../../protocol/creatures-http';
import type { CreatureRecord } from '../../rules/creature';
import { Modal } from '../../ui';
import { defaultPortraitPrompt, portraitImageFields } from './ai-logic';

export interface RegenerateDialogProps {
  creature: CreatureRecord;
  settings: AiSettings;
  onRunning: (running: boolean) => void;
  onSaved: (creature: CreatureRecord) => void;
  onFailed: (error: string) => void;
  onClose: () => void;
}

export function RegenerateDialog({ creature, settings, onRunning, onSaved, onFailed, onClose }: RegenerateDialogProps) {
  const initial = defaultPortraitPrompt(settings.imagePromptTemplate, creature.name);
  const [prompt, setPrompt] = useState(initial);
  const [running, setRunning] = useState(false);
  const [error, setError] = useState('');

  const run = async () => {
    if (creature.id === undefined) return;
    setRunning(true);
    onRunning(true);
    setError('');
    const fail = (text: string) => {
      setRunning(false);
      onRunning(false);
      setError(text);
      onFailed(text);
    };
    const image = await generateImage(
      { ...portraitImageFields(settings), name: creature.name, rawPrompt: prompt },
      { failure: (status) => `Image gen ${status}` },
    );
    if (!image.ok) return fail(image.error);
    const file = dataUrlFile(image.data, `regen-${Date.now()}`);
    if (!file) return fail('Image gen returned no image data');
    const saved = await saveCreatureFields(creature.id, {}, { image: file });
    if (!saved.ok) return fail(`Save ${saved.status}: ${saved.error.slice(0, 200)}`);
    setRunning(false);
    onRunning(false);
    onSaved(saved.data);
  };

  return (
    <Modal
      title="Regenerate portrait"
      width={520}
      onClose={() => !running && onClose()}
      footer={
        <>
          <button type="button" className="ui-button" disabled={running} onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="ui-button ui-button-primary"
            disabled={running || prompt.trim() === ''}
            onClick={() => void run()}
          >
            {running ? 'Generating…' : 'Generate'}
          </button>
        </>
      }
    >
      <p className="dm-hint">
        Bypasses the saved prompt template. Negative prompt, model, size and NSFW toggle still come from your AI Integration settings.
      </p>
      <label className="ui-field">
        <span className="ui-field-label">Prompt</span>
        <textarea className="ui-input" rows={6} autoFocus value={prompt} onChange={(e) => setPrompt(e.target.value)} />
      </label>
      <button
        type="button"
        className="dm-library-link"
        onClick={() => setPrompt(defaultPortraitPrompt(settings.imagePromptTemplate, creature.name))}
      >
        Reset to template default
      </button>
      {error && (
        <p className="dm-error-note" role="alert">
          {error}
        </p>
      )}
    </Modal>
  );
}
