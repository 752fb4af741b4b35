// A held Bardic Inspiration die and the dialog that grants one to another
// character. Both are stored at once; the roll goes out through the caller.
import { useEffect, useState } from 'react';
import { listCreatures, setInspirationDie } from '../../protocol/creatures-http';
import type { CreatureRecord } from '../../rules/creature';
import type { ClassResource } from '../../rules/derive';
import { Modal } from '../../ui/Modal';
import { spendResource } from '../logic/edits';
import { grantRoll, grantTargetLine, grantTargets, grantedDie, inspirationUsed, useRoll } from '../logic/inspiration';
import type { TabProps } from './context';

export function InspirationBand({ record, update, onRoll }: Pick<TabProps, 'record' | 'update' | 'onRoll'>) {
  const die = record.inspiration_die;
  if (!die) return null;
  const use = () => {
    const roll = useRoll(die, record.name);
    // An unsaved character has no stored die to spend.
    if (record.id === undefined || !roll) return;
    onRoll?.(roll);
    update(inspirationUsed);
    void setInspirationDie(record.id, '');
  };
  return (
    <div className="cf-note cf-inspiration">
      <strong>Bardic Inspiration: {die}</strong>
      <p>Roll after a d20 Test (attack, save or check) and add the result. Lasts 10 minutes.</p>
      <button type="button" className="cf-small" onClick={use}>
        Use ({die})
      </button>
    </div>
  );
}

type Targets = { state: 'loading' } | { state: 'failed'; error: string } | { state: 'ready'; list: CreatureRecord[] };

export function GrantDialog({ resource, record, change, onRoll, onClose }: Pick<TabProps, 'record' | 'change' | 'onRoll'> & { resource: ClassResource; onClose: () => void }) {
  const [targets, setTargets] = useState<Targets>({ state: 'loading' });
  const [error, setError] = useState('');
  useEffect(() => {
    const controller = new AbortController();
    void listCreatures({ filter: 'characters' }, { signal: controller.signal }).then((result) => {
      if (controller.signal.aborted) return;
      setTargets(result.ok ? { state: 'ready', list: grantTargets(result.data, record.id) } : { state: 'failed', error: `Failed: HTTP ${result.status}` });
    });
    return () => controller.abort();
  }, [record.id]);

  const grant = async (target: CreatureRecord) => {
    if (target.id === undefined) return;
    const result = await setInspirationDie(target.id, grantedDie(resource));
    if (!result.ok) {
      setError(`Failed: HTTP ${result.status}`);
      return;
    }
    change((r) => spendResource(r, resource));
    onRoll?.(grantRoll(record.name, resource, target.name));
    onClose();
  };

  return (
    <Modal title={`Grant ${resource.label}`} onClose={onClose} footer={<button type="button" className="ui-button" onClick={onClose}>Cancel</button>}>
      {targets.state === 'loading' && <p className="cf-hint">Loading characters…</p>}
      {targets.state === 'failed' && <p className="cf-error">{targets.error}</p>}
      {error && <p className="cf-error" role="alert">{error}</p>}
      {targets.state === 'ready' && targets.list.length === 0 && <p className="cf-empty">No other player characters found in this server.</p>}
      {targets.state === 'ready' && (
        <ul className="cf-results">
          {targets.list.map((target) => (
            <li key={String(target.id)}>
              <button type="button" className="cf-pick" disabled={Boolean(target.inspiration_die)} onClick={() => void grant(target)}>
                <strong>{target.name || '(unnamed)'}</strong>
                {target.inspiration_die && <small className="cf-hint"> already holds {target.inspiration_die}</small>}
                <br />
                <small className="cf-hint">{grantTargetLine(target)}</small>
              </button>
            </li>
          ))}
        </ul>
      )}
    </Modal>
  );
}
