// The combat order along the top: round portraits, the current one larger and
// glowing, scrolled into the middle when the turn passes.
import { useEffect, useRef } from 'react';
import { tokenPictureUrl } from '../../map/geometry/tokens';
import { useSlice } from '../../session';
import type { SessionViewState } from '../../map/model/reducers';
import { initiativeEntries, type InitiativeEntry } from './initiative';
import { usePlayerConsole } from './context';

const entriesOf = (s: SessionViewState) => initiativeEntries(s.tokens, s.session?.combat_active ?? false, s.session?.combat_turn ?? 0);

const sameEntries = (a: InitiativeEntry[], b: InitiativeEntry[]) =>
  a.length === b.length && a.every((e, i) => e.token === b[i]!.token && e.label === b[i]!.label && e.current === b[i]!.current);

export function InitiativeStrip() {
  const { session } = usePlayerConsole();
  const entries = useSlice(session.store, entriesOf, sameEntries);
  const currentRef = useRef<HTMLLIElement>(null);
  const currentId = entries.find((e) => e.current)?.token.id ?? null;

  useEffect(() => {
    currentRef.current?.scrollIntoView?.({ behavior: 'smooth', inline: 'center', block: 'nearest' });
  }, [currentId]);

  if (entries.length === 0) return null;
  return (
    <nav className="pc-initiative" aria-label="Initiative order">
      <span className="pc-initiative-sword" aria-hidden="true">
        ⚔
      </span>
      <ol className="pc-initiative-row">
        {entries.map((e) => (
          <li key={e.token.id} ref={e.current ? currentRef : undefined} className={e.current ? 'pc-combatant pc-current' : 'pc-combatant'} aria-current={e.current ? 'true' : undefined}>
            <Portrait entry={e} />
            <span className="pc-combatant-name">{e.label}</span>
          </li>
        ))}
      </ol>
    </nav>
  );
}

function Portrait({ entry }: { entry: InitiativeEntry }) {
  const url = tokenPictureUrl(entry.token);
  return (
    <span className="pc-portrait-ring" style={{ background: url ? undefined : entry.token.is_player ? '#4338ca' : '#374151' }}>
      {url ? <img src={url} alt="" /> : <span className="pc-portrait-letter">{entry.label.charAt(0)}</span>}
      <span className="pc-initiative-badge">{entry.token.initiative ?? 0}</span>
    </span>
  );
}
