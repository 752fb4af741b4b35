// Which map the player sees: a plugin's choice, else the DM's override for this
// player, else the map the player's own token stands on — each only when it is
// another map than the session's. And how the console gets from the map it
// shows to the chosen one (at once, or behind the fade).

export interface DisplayInputs {
  /** The first plugin override (already read through the registry), or null. */
  pluginMapId: number | null;
  /** The DM's override for this player. */
  dmOverrideMapId: number | null;
  /** The map the own token stands on. */
  ownTokenMapId: number | null;
  sessionMapId: number | null;
}

/** The map to show instead of the session's, or null for the session's own. */
export function chooseOverrideMap({ pluginMapId, dmOverrideMapId, ownTokenMapId, sessionMapId }: DisplayInputs): number | null {
  for (const id of [pluginMapId, dmOverrideMapId, ownTokenMapId]) {
    if (id !== null && Number.isFinite(id) && id !== sessionMapId) return id;
  }
  return null;
}

/** Clearing the override: at once when nothing else was shown, else behind the fade. */
export function clearNeedsFade(shownMapId: number | null, sessionMapId: number | null): boolean {
  return shownMapId !== null && shownMapId !== sessionMapId;
}

/** A fetched bundle goes in at once when nothing visible changes map; otherwise behind the fade. */
export function bundleNeedsFade(fetchedMapId: number, shownMapId: number | null, sessionMapId: number | null): boolean {
  if (shownMapId === fetchedMapId) return false;
  if (shownMapId === null && sessionMapId === fetchedMapId) return false;
  return true;
}

/** The map id the console reports and plugins read: the override's, else the session's. */
export function displayedMapId(shownMapId: number | null, sessionMapId: number | null): number | null {
  return shownMapId ?? sessionMapId;
}

/**
 * Numbers the evaluations, so that a reply to an older one is dropped: each
 * `begin` supersedes every ticket handed out before it.
 */
export function createEvaluations() {
  let latest = 0;
  return {
    begin: () => ++latest,
    isCurrent: (ticket: number) => ticket === latest,
  };
}
