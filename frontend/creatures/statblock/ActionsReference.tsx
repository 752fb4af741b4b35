// The modal list of what a creature can do on its turn, in four foldable groups.
import { useId, useState } from 'react';
import { Modal } from '../../ui/Modal';
import { ACTIONS_REFERENCE } from './actions';
import './statblock.css';

export interface ActionsReferenceProps {
  onClose: () => void;
}

export function ActionsReference({ onClose }: ActionsReferenceProps) {
  const id = useId();
  const [folded, setFolded] = useState<ReadonlySet<string>>(() => new Set());
  const toggle = (title: string) =>
    setFolded((current) => {
      const next = new Set(current);
      if (next.has(title)) next.delete(title);
      else next.add(title);
      return next;
    });
  return (
    <Modal
      title="5e Actions Reference"
      onClose={onClose}
      width={560}
      footer={
        <button type="button" className="ui-button" onClick={onClose}>
          Close
        </button>
      }
    >
      <div className="ar">
        {ACTIONS_REFERENCE.map((group, index) => {
          const open = !folded.has(group.title);
          const bodyId = `${id}-group-${index}`;
          return (
            <section key={group.title} className="ar-group">
              <button type="button" className="ar-group-head" aria-expanded={open} aria-controls={bodyId} onClick={() => toggle(group.title)}>
                <span>{group.title}</span>
                <span aria-hidden="true">{open ? '▲' : '▼'}</span>
              </button>
              {open && (
                <div id={bodyId} className="ar-rows">
                  {group.options.map((option) => (
                    <div key={option.name} className="ar-row">
                      <span className="ar-name">{option.name}</span>
                      <span className="ar-desc">{option.description}</span>
                    </div>
                  ))}
                </div>
              )}
            </section>
          );
        })}
      </div>
    </Modal>
  );
}
