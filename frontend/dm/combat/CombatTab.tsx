// The Tokens tab: every token on the current map with its hit points,
// conditions and initiative editable in place; starting, running and ending
// a combat; the concentration checks the DM has to deal with; the stat block
// of a token's creature.
import { useCallback, useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import type { TokenRecord } from '../../map/model/records';
import { useSlice } from '../../session';
import { useDmConsole } from '../console/context';
import { rollInitiative } from './actions';
import { CombatStrip, TurnOrderList, useStep } from './CombatStrip';
import { ConcentrationChecks } from './ConcentrationChecks';
import { carriesBonus, effectiveBonus, monstersToRoll, reorderOnDrop, shownName, tokenListOrder } from './logic';
import { combatRuntime } from './runtime';
import { StartCombatDialog, type DialogMode } from './StartCombatDialog';
import { StatBlockViewer } from './StatBlockViewer';
import { TokenRow } from './TokenRow';
import './combat.css';

/** Keys typed into a field are the field's own, except in the typed HP entries (they handle N and P themselves). */
function typingIn(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName));
}

export function CombatTab() {
  const { session, ui, notify } = useDmConsole();
  const tokens = useSlice(session.store, (s) => s.tokens);
  const combatActive = useSlice(session.store, (s) => s.session?.combat_active ?? false);
  const selectedId = useSlice(ui, (s) => s.selectedTokenId);
  const [manual, setManual] = useState<number[]>([]);
  const [collapsed, setCollapsed] = useState(false);
  const [dialog, setDialog] = useState<DialogMode | null>(null);
  const [viewing, setViewing] = useState<number | null>(null);
  const step = useStep();
  const runtime = combatRuntime(session);

  const ordered = useMemo(() => tokenListOrder(tokens, manual), [tokens, manual]);
  const bonuses = useSlice(runtime.bonuses, (b) => b);
  // The hints show the creature's bonus for tokens that carry none of their own.
  useEffect(() => {
    const ids = tokens.filter((t) => !carriesBonus(t) && t.creature_id !== null).map((t) => t.creature_id!);
    if (ids.length > 0) void runtime.loadBonuses([...new Set(ids)]);
  }, [tokens, runtime]);
  const onSelect = useCallback((id: number) => ui.dispatch({ type: 'selectToken', tokenId: id }), [ui]);
  const onDropOn = useCallback(
    (dragged: number, target: number) => {
      const others = tokenListOrder(session.store.get().tokens, manual)
        .filter((t) => !t.is_player)
        .map((t) => t.id);
      if (!others.includes(dragged) || !others.includes(target)) return;
      setManual(reorderOnDrop(others, dragged, target));
    },
    [session, manual],
  );
  const onRollInitiative = useCallback(
    (token: TokenRecord) => {
      void rollInitiative(session, runtime, token, shownName(token)).then((out) => {
        if (!out.ok) notify(out.error, 'error');
      });
    },
    [session, runtime, notify],
  );
  const rollMonsters = () => {
    const state = session.store.get();
    for (const t of monstersToRoll(state.tokens, state.session?.combat_active ?? false)) onRollInitiative(t);
  };
  const closeViewer = useCallback(() => setViewing(null), []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (!combatActive || typingIn(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.key === 'n' || event.key === 'N') step(1);
    else if (event.key === 'p' || event.key === 'P') step(-1);
    else return;
    event.preventDefault();
  };

  return (
    <div className="combat-tab" onKeyDown={onKeyDown}>
      <div className="combat-header">
        <h3 className="dm-section-title">Combat</h3>
        <button
          type="button"
          className="ui-button combat-small"
          title={collapsed ? 'Expand tokens' : 'Collapse tokens'}
          onClick={() => setCollapsed((c) => !c)}
        >
          {collapsed ? 'Expand' : 'Collapse'}
        </button>
        {tokens.length > 0 && (
          <button
            type="button"
            className="ui-button combat-small"
            title="Roll a d20 plus the initiative bonus for every monster"
            onClick={rollMonsters}
          >
            🎲 Roll for monsters
          </button>
        )}
        {combatActive ? (
          <button
            type="button"
            className="ui-button ui-button-danger combat-small"
            onClick={() => {
              const sessionId = session.store.get().session?.id;
              if (sessionId !== undefined) session.commands.request('set_combat', { sessionId, active: false });
            }}
          >
            End Combat
          </button>
        ) : (
          <button type="button" className="ui-button ui-button-primary combat-small" onClick={() => setDialog('start')}>
            Start Combat
          </button>
        )}
      </div>
      <ConcentrationChecks />
      {combatActive && (
        <>
          <CombatStrip onAddTokens={() => setDialog('add')} />
          <TurnOrderList />
        </>
      )}
      {tokens.length === 0 ? (
        <div className="combat-empty">
          <span aria-hidden="true">⚔</span>
          <p>No tokens on the map.</p>
          <p className="dm-hint">Add creatures from the Library tab.</p>
        </div>
      ) : (
        <ul className="combat-rows" data-hp-entries aria-label="Tokens">
          {ordered.map((t) => (
            <TokenRow
              key={t.id}
              token={t}
              session={session}
              selected={t.id === selectedId}
              collapsed={collapsed}
              combatActive={combatActive}
              onSelect={onSelect}
              onStatBlock={setViewing}
              onRollInitiative={onRollInitiative}
              bonus={effectiveBonus(t, bonuses)}
              onDropOn={onDropOn}
            />
          ))}
        </ul>
      )}
      {dialog && <StartCombatDialog mode={dialog} viewerId={dialog === 'start' ? selectedId : null} onClose={() => setDialog(null)} />}
      {viewing !== null && <StatBlockViewer creatureId={viewing} onClose={closeViewer} />}
    </div>
  );
}
