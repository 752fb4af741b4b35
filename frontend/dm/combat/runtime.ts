// What the tracker keeps per session beside the session copy, so that it
// outlives the tab's body when the DM looks at another tab: the server rolls
// waiting for their answer, the round count, and the concentration checks
// the DM has not dealt with yet.

import { getCreature } from '../../protocol/creatures-http';
import type { ConcentrationCheckPayload } from '../../protocol/records';
import { initiativeTotal } from '../../rules/derive';
import type { Session } from '../../session';
import { createStore, type ReadableStore, type Store } from '../../shared/store';
import { createServerRolls, type ServerRolls } from './server-rolls';

export interface PendingCheck extends ConcentrationCheckPayload {
  /** Local id of the notice. */
  key: number;
  /** The save the DM rolled, once back. */
  rolled?: number;
}

export interface CombatRuntime {
  rolls: ServerRolls;
  /** Counted here: the server keeps only the turn index. 1 when a combat starts. */
  round: Store<number>;
  checks: ReadableStore<readonly PendingCheck[]>;
  updateCheck(key: number, change: Partial<PendingCheck> | null): void;
  /**
   * The turn index last sent and not yet echoed: a DM pressing N twice before
   * the first answer is back steps twice, not to the same turn again.
   */
  sentTurn: { get(): number | null; set(turn: number | null): void };
  /** Creature id → Dexterity modifier + initiative bonus, for tokens that do not carry their own. */
  bonuses: ReadableStore<ReadonlyMap<number, number>>;
  /** Loads the bonuses not asked for yet; resolves once these are in (or failed: they count as +0). */
  loadBonuses(creatureIds: readonly number[]): Promise<void>;
}

const runtimes = new WeakMap<Session, CombatRuntime>();

/** Checks kept at most; older ones drop off. */
const MAX_CHECKS = 12;

export function combatRuntime(session: Session): CombatRuntime {
  const existing = runtimes.get(session);
  if (existing) return existing;
  const rolls = createServerRolls(session.effects, (request) => session.commands.request('roll_dice', request));
  const round = createStore(1);
  const checks = createStore<readonly PendingCheck[]>([]);
  let key = 0;
  session.effects.on('concentration_check', (check) => {
    checks.set([...checks.get(), { ...check, key: ++key }].slice(-MAX_CHECKS));
  });
  let active = session.store.get().session?.combat_active ?? false;
  let sentTurn: number | null = null;
  session.store.subscribe(() => {
    const record = session.store.get().session;
    const now = record?.combat_active ?? false;
    if (now !== active && now) round.set(1);
    if (now !== active || record?.combat_turn === sentTurn) sentTurn = null;
    active = now;
  });
  session.effects.on('request_failed', (refusal) => {
    if (refusal.event === 'next_combat_turn') sentTurn = null;
  });
  const bonuses = createStore<ReadonlyMap<number, number>>(new Map());
  const loading = new Map<number, Promise<void>>();
  const loadBonus = (id: number) =>
    getCreature(id).then((result) => {
      if (result.ok) bonuses.set(new Map(bonuses.get()).set(id, initiativeTotal(result.data)));
    });
  const runtime: CombatRuntime = {
    rolls,
    sentTurn: {
      get: () => sentTurn,
      set: (turn) => {
        sentTurn = turn;
      },
    },
    bonuses,
    loadBonuses(creatureIds) {
      for (const id of creatureIds) if (!loading.has(id)) loading.set(id, loadBonus(id));
      return Promise.all(creatureIds.map((id) => loading.get(id))).then(() => undefined);
    },
    round,
    checks,
    updateCheck(k, change) {
      checks.set(
        change === null ? checks.get().filter((c) => c.key !== k) : checks.get().map((c) => (c.key === k ? { ...c, ...change } : c)),
      );
    },
  };
  runtimes.set(session, runtime);
  return runtime;
}
