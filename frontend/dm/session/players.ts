import type { TokenRecord } from '../../map/model/records';

/** A player with no token of theirs on the current map gets a "+ Token" button. */
export const needsToken = (tokens: readonly Pick<TokenRecord, 'is_player' | 'player_name'>[], name: string) =>
  !tokens.some((t) => t.is_player && t.player_name === name);
