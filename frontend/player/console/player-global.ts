// `window.__wyrmhold.player`: the player page's interface for plugins and
// scripts — who plays, their token, and which map they are shown.

export interface PlayerGlobal {
  getName(): string;
  getTokenId(): number | null;
  getOverrideMapId(): number | null;
  getEffectiveMapId(): number | null;
}

type WyrmholdGlobal = { player?: PlayerGlobal; [key: string]: unknown };
export type WyrmholdHost = { __wyrmhold?: WyrmholdGlobal };

/** Puts `player` on `window.__wyrmhold` (created if absent); the returned function takes it off again. */
export function installPlayerGlobal(target: WyrmholdHost, player: PlayerGlobal): () => void {
  const host = (target.__wyrmhold ??= {});
  host.player = player;
  return () => {
    if (target.__wyrmhold?.player === player) delete target.__wyrmhold.player;
  };
}
