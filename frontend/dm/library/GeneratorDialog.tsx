// "AI Stat Block Generator": a brief goes to the game server's text model, and
// (when portraits are on) the result's portrait to its image model. The result
// is handed back unsaved; the DM reviews it in the creature editor form.
import { useState } from 'react';
import { generateCreature, generateImage } from '../../protocol/ai-http';
import type { AiSettings } from '../../protocol/ai-settings';
import { Modal } from '../../ui';
import { CR_CHOICES, TYPE_CHOICES, generatorSubtitle, newBrief, portraitImageFields, portraitsPossible } from './ai-logic';
import { SIZES, capitalise } from './logic';

export interface GeneratorDialogProps {
  settings: AiSettings;
  /** The generated creature, with `image_data` when a portrait came; `warning` when the portrait failed. */
  onGenerated: (creature: Record<string, unknown>, warning?: string) => void;
  onClose: () => void;
}

type Phase = 'idle' | 'stats' | 'portrait';

export function GeneratorDialog({ settings, onGenerated, onClose }: GeneratorDialogProps) {
  const [brief, setBrief] = useState(newBrief);
  const [phase, setPhase] = useState<Phase>('idle');
  const [error, setError] = useState('');
  const running = phase !== 'idle';
  const set = <K extends keyof typeof brief>(key: K, value: (typeof brief)[K]) => setBrief((b) => ({ ...b, [key]: value }));

  const submit = async () => {
    if (brief.name.trim() === '') return setError('Name is required');
    setError('');
    setPhase('stats');
    const result = await generateCreature({
      provider: settings.provider,
      baseUrl: settings.baseUrl,
      apiKey: settings.apiKey,
      model: settings.model,
      promptData: brief,
    });
    if (!result.ok) {
      setPhase('idle');
      return setError(result.error);
    }
    const creature: Record<string, unknown> = { ...result.data };
    let warning: string | undefined;
    if (portraitsPossible(settings)) {
      setPhase('portrait');
      const image = await generateImage({
        ...portraitImageFields(settings),
        name: typeof creature.name === 'string' && creature.name !== '' ? creature.name : brief.name,
        appearance: brief.appearance,
        promptTemplate: settings.imagePromptTemplate,
      });
      if (image.ok) creature.image_data = image.data;
      else warning = image.error;
    }
    setPhase('idle');
    onGenerated(creature, warning);
  };

  const text = (key: 'appearance' | 'personality' | 'environment' | 'special_notes', label: string, placeholder: string) => (
    <label className="ui-field">
      <span className="ui-field-label">{label}</span>
      <textarea className="ui-input" rows={2} placeholder={placeholder} value={brief[key]} onChange={(e) => set(key, e.target.value)} />
    </label>
  );

  return (
    <Modal
      title="AI Stat Block Generator"
      width={600}
      onClose={() => !running && onClose()}
      footer={
        <>
          <button type="button" className="ui-button" disabled={running} onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="ui-button ui-button-primary"
            disabled={running || brief.name.trim() === ''}
            onClick={() => void submit()}
          >
            {phase === 'stats' ? 'Generating...' : phase === 'portrait' ? 'Generating portrait...' : ' Generate Stat Block'}
          </button>
        </>
      }
    >
      <p className="dm-muted">{generatorSubtitle(settings)}</p>
      {error && (
        <p className="dm-error-note" role="alert">
          {error}
        </p>
      )}
      <form
        className="dm-generator"
        onSubmit={(e) => {
          e.preventDefault();
          if (!running) void submit();
        }}
      >
        <label className="ui-field">
          <span className="ui-field-label">Name *</span>
          <input className="ui-input" placeholder="Ancient Shadow Drake" value={brief.name} onChange={(e) => set('name', e.target.value)} />
        </label>
        <div className="dm-generator-row">
          <label className="ui-field">
            <span className="ui-field-label">CR</span>
            <select className="ui-input" aria-label="CR" value={brief.cr} onChange={(e) => set('cr', e.target.value)}>
              {CR_CHOICES.map((cr) => (
                <option key={cr}>{cr}</option>
              ))}
            </select>
          </label>
          <label className="ui-field">
            <span className="ui-field-label">Type</span>
            <select
              className="ui-input"
              aria-label="Type"
              value={brief.creature_type}
              onChange={(e) => set('creature_type', e.target.value)}
            >
              {TYPE_CHOICES.map((t) => (
                <option key={t}>{t}</option>
              ))}
            </select>
          </label>
          <label className="ui-field">
            <span className="ui-field-label">Size</span>
            <select className="ui-input" aria-label="Size" value={brief.size} onChange={(e) => set('size', e.target.value)}>
              {SIZES.map((s) => (
                <option key={s} value={s}>
                  {capitalise(s)}
                </option>
              ))}
            </select>
          </label>
        </div>
        {text('appearance', 'Appearance', 'A hulking reptilian beast with obsidian scales and eyes that glow violet...')}
        {text('personality', 'Personality / Behaviour', 'Cunning and territorial, hunts by ambush, hoards shiny objects...')}
        {text('environment', 'Environment / Habitat', 'Deep underground caverns, near lava flows')}
        {text('special_notes', 'Special Notes', 'Should have a fire breath attack and resistance to cold damage...')}
        <label className="dm-check">
          <input type="checkbox" checked={brief.has_legendary_actions} onChange={(e) => set('has_legendary_actions', e.target.checked)} />{' '}
          Legendary creature
        </label>
        <p className="dm-hint">
          Tick for boss-tier monsters (ancient dragons, liches, etc.) that should have legendary actions. Off by default.
        </p>
      </form>
    </Modal>
  );
}
