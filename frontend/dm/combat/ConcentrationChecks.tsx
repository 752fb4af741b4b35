// Concentration checks the server asked for after damage: the DM rolls the
// save for a monster here (the server rolls it) or watches a player's.
import { signed } from '../../rules/derive';
import { turnOrder, useSlice } from '../../session';
import { shallowEqual } from '../../shared/store';
import { useDmConsole } from '../console/context';
import { shownName, stripNames } from './logic';
import { combatRuntime, type PendingCheck } from './runtime';

export function ConcentrationChecks() {
  const { session, notify } = useDmConsole();
  const runtime = combatRuntime(session);
  const checks = useSlice(runtime.checks, (c) => c);
  const tokens = useSlice(session.store, (s) => s.tokens);
  const order = useSlice(session.store, turnOrder, shallowEqual);
  if (checks.length === 0) return null;
  // A combatant goes by its name in the strip ("Goblin B"), so the DM knows which one.
  const names = stripNames(order);

  const roll = (check: PendingCheck, name: string, hidden: boolean) => {
    runtime.rolls
      .roll({ dice: 'd20', count: 1, modifier: check.conSaveBonus, label: hidden ? 'Concentration save' : `Concentration save: ${name}` })
      .then((result) => runtime.updateCheck(check.key, { rolled: result.total }))
      .catch((err: Error) => notify(err.message, 'error'));
  };

  return (
    <section className="dm-section combat-checks" aria-label="Concentration checks">
      {checks.map((check) => {
        const token = tokens.find((t) => t.id === check.tokenId);
        const name = token ? (names.get(token.id) ?? shownName(token)) : 'A creature';
        return (
          <div key={check.key} className="combat-check" role="alert" data-token-id={check.tokenId}>
            <div>
              <strong>{name}</strong> took {check.damage} damage while concentrating on <em>{check.spellName}</em>: Constitution save DC{' '}
              {check.dc} ({signed(check.conSaveBonus)}).
            </div>
            {check.rolled !== undefined && (
              <div className={check.rolled >= check.dc ? 'combat-check-kept' : 'combat-check-lost'}>
                Rolled {check.rolled}: {check.rolled >= check.dc ? 'concentration holds' : `${check.spellName} ends`}
              </div>
            )}
            <div className="combat-check-buttons">
              {check.rolled === undefined && !token?.is_player && (
                <button type="button" className="ui-button combat-small" onClick={() => roll(check, name, token?.is_hidden ?? false)}>
                  Roll save
                </button>
              )}
              <button type="button" className="ui-button combat-small" onClick={() => runtime.updateCheck(check.key, null)}>
                Dismiss
              </button>
            </div>
          </div>
        );
      })}
    </section>
  );
}
