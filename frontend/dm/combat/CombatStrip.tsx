// While a combat runs: the initiative strip (portraits in order, the current
// one large and ringed, the round, previous and next, end, add tokens) and
// the turn order as a keyboard list, one typed HP entry per combatant, so the
// DM can Tab down the order, type, press Enter, and N for the next turn.
import { memo, useCallback, useEffect, useRef } from 'react';
import type { TokenRecord } from '../../map/model/records';
import { currentTurnToken, turnOrder, useSlice } from '../../session';
import { shallowEqual } from '../../shared/store';
import { useDmConsole } from '../console/context';
import { stepCombat } from './actions';
import { HpEntry } from './HpEntry';
import { portraitUrl, stripNames } from './logic';
import { combatRuntime } from './runtime';

export function useCombatOrder() {
  const { session } = useDmConsole();
  const order = useSlice(session.store, turnOrder, shallowEqual);
  const currentId = useSlice(session.store, (s) => currentTurnToken(s)?.id ?? null);
  return { order, currentId, names: stripNames(order) };
}

export function useStep() {
  const { session } = useDmConsole();
  return useCallback((direction: 1 | -1) => stepCombat(session, combatRuntime(session), direction), [session]);
}

export function CombatStrip({ onAddTokens }: { onAddTokens: () => void }) {
  const { session } = useDmConsole();
  const { order, currentId, names } = useCombatOrder();
  const round = useSlice(combatRuntime(session).round, (r) => r);
  const step = useStep();
  const strip = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const el = strip.current?.querySelector<HTMLElement>('[data-current="true"]');
    el?.scrollIntoView?.({ behavior: 'smooth', inline: 'center', block: 'nearest' });
  }, [currentId]);

  const end = () => {
    const id = session.store.get().session?.id;
    if (id !== undefined) session.commands.request('set_combat', { sessionId: id, active: false });
  };

  return (
    <div className="combat-strip" data-testid="initiative-strip">
      <span className="combat-strip-icon" aria-hidden="true">
        ⚔
      </span>
      {order.length === 0 ? (
        <span className="dm-hint">No tokens in combat.</span>
      ) : (
        <>
          <div className="combat-strip-portraits" ref={strip} role="list" aria-label="Initiative order">
            {order.map((t) => (
              <StripPortrait key={t.id} token={t} name={names.get(t.id) ?? t.name} current={t.id === currentId} />
            ))}
          </div>
          <div className="combat-strip-buttons">
            <span className="combat-round" aria-live="polite">
              Round {round}
            </span>
            <button type="button" className="ui-button" onClick={() => step(-1)} title="Previous turn (P)">
              ← Prev
            </button>
            <button type="button" className="ui-button ui-button-primary" onClick={() => step(1)} title="Next turn (N)">
              Next →
            </button>
            <button type="button" className="ui-button ui-button-danger" onClick={end}>
              End
            </button>
          </div>
        </>
      )}
      <button
        type="button"
        className="ui-button combat-strip-add"
        title="Add reinforcements or forgotten tokens to the active combat without resetting the turn order"
        onClick={onAddTokens}
      >
        + Add tokens
      </button>
    </div>
  );
}

const StripPortrait = memo(function StripPortrait({ token, name, current }: { token: TokenRecord; name: string; current: boolean }) {
  const url = portraitUrl(token);
  const size = current ? 52 : 34;
  return (
    <div
      className="combat-strip-entry"
      role="listitem"
      data-current={current}
      data-token-id={token.id}
      aria-current={current ? 'true' : undefined}
    >
      <div
        className="combat-strip-disc"
        style={{
          width: size,
          height: size,
          border: current ? '2.5px solid #fbbf24' : '2px solid #4b5563',
          boxShadow: current ? '0 0 12px 3px rgba(251,191,36,0.45)' : undefined,
          background: url ? undefined : token.is_player ? '#4338ca' : '#374151',
        }}
      >
        {url ? <img src={url} alt="" /> : <span aria-hidden="true">{token.is_player ? '🧙' : '👹'}</span>}
        {token.initiative !== null && <span className="combat-strip-init">{token.initiative}</span>}
      </div>
      <span className={`combat-strip-name${current ? ' combat-strip-name-current' : ''}`} title={name}>
        {name}
      </span>
    </div>
  );
});

/** The order as a list for the keyboard: Tab from entry to entry, Enter applies, N and P step the turn. */
export function TurnOrderList() {
  const { order, currentId, names } = useCombatOrder();
  const step = useStep();
  if (order.length === 0) return null;
  return (
    <section className="dm-section combat-order" aria-label="Turn order">
      <h3 className="dm-section-title">Turn order</h3>
      <p className="dm-hint">Tab or ↑↓ between creatures, type −7, +2d4+2, =20 or half, Enter applies; N next turn, P previous.</p>
      <ol className="combat-order-list" data-hp-entries data-testid="turn-order">
        {order.map((t) => (
          <OrderRow key={t.id} token={t} name={names.get(t.id) ?? t.name} current={t.id === currentId} onStep={step} />
        ))}
      </ol>
    </section>
  );
}

// One row per combatant; only the row whose token changed renders again.
const OrderRow = memo(function OrderRow({
  token: t,
  name,
  current,
  onStep,
}: {
  token: TokenRecord;
  name: string;
  current: boolean;
  onStep: (direction: 1 | -1) => void;
}) {
  return (
    <li className={`combat-order-row${current ? ' combat-order-current' : ''}`} data-token-id={t.id} data-current={current}>
      <span className="combat-order-init">{t.initiative ?? '—'}</span>
      <span className="combat-order-name">{name}</span>
      <span className="combat-order-hp" data-testid="order-hp">
        {t.current_hp}/{t.max_hp}
        {t.temp_hp > 0 && <span className="combat-order-temp"> +{t.temp_hp}</span>}
      </span>
      <HpEntry tokenId={t.id} name={name} onStep={onStep} />
    </li>
  );
});
