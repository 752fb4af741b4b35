// The handout composer's pure side: who can be sent one, and when it can go.
import type { TokenRecord } from '../../map/model/records';

export interface HandoutFields {
  title: string;
  imageUrl: string;
  body: string;
}

export const EMPTY_HANDOUT: HandoutFields = { title: '', imageUrl: '', body: '' };

/** Players with a token on the map, by their player name, each once. */
export function handoutRecipients(tokens: readonly Pick<TokenRecord, 'is_player' | 'player_name'>[]): string[] {
  return [...new Set(tokens.flatMap((t) => (t.is_player && t.player_name ? [t.player_name] : [])))];
}

/** Anything at all to show: a picture alone is a handout too. */
export const canSendHandout = (f: HandoutFields) => f.title !== '' || f.imageUrl !== '' || f.body !== '';

export const handoutPayload = (target: string, f: HandoutFields) => ({ target, title: f.title, body: f.body, imageUrl: f.imageUrl });
