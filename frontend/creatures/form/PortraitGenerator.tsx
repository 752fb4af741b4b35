// The player's portrait generator, offered when the DM's server has image
// generation on. The answer becomes the pending portrait; failures stay here.
import { useEffect, useState } from 'react';
import { dataUrlFile, playerAiStatus, playerGenerateImage } from '../../protocol/ai-http';
import type { CreatureRecord } from '../../rules/creature';

/** What the generator is told the character looks like. */
export function appearanceHint(hint: string, record: Pick<CreatureRecord, 'subtype' | 'creature_type'>): string {
  return hint.trim() || record.subtype || record.creature_type || '';
}

export function PortraitGenerator({ record, hasPreview, onImage }: { record: CreatureRecord; hasPreview: boolean; onImage: (file: File) => void }) {
  const [enabled, setEnabled] = useState(false);
  const [hint, setHint] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  useEffect(() => {
    const controller = new AbortController();
    void playerAiStatus({ signal: controller.signal }).then((on) => {
      if (!controller.signal.aborted) setEnabled(on);
    });
    return () => controller.abort();
  }, []);
  if (!enabled) return null;
  const blank = record.name.trim() === '';
  const generate = async () => {
    setBusy(true);
    setError('');
    const result = await playerGenerateImage({ name: record.name, appearance: appearanceHint(hint, record) });
    setBusy(false);
    if (!result.ok) return setError(result.error);
    const file = dataUrlFile(result.data, 'portrait');
    if (file) onImage(file);
    else setError('Generated image was not a data URL');
  };
  return (
    <div className="cf-field cf-wide">
      <label className="cf-label">
        Appearance hint (optional)
        <input className="cf-input" value={hint} onChange={(e) => setHint(e.target.value)} />
      </label>
      <button type="button" className="cf-small" disabled={busy || blank} title={blank ? 'Enter a name first' : "Generate a portrait via the GM's AI"} onClick={() => void generate()}>
        {busy ? 'Generating…' : hasPreview ? 'Re-roll portrait' : 'Generate portrait'}
      </button>
      {error && <small className="cf-error">{error}</small>}
    </div>
  );
}
