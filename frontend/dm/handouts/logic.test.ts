import { describe, expect, it } from 'vitest';
import { canSendHandout, handoutPayload, handoutRecipients } from './logic';

describe('handouts', () => {
  it('are addressed to players with a token and a name, each once', () => {
    const tokens = [
      { is_player: true, player_name: 'Aria' },
      { is_player: true, player_name: '' },
      { is_player: false, player_name: 'Goblin' },
      { is_player: true, player_name: 'Aria' },
      { is_player: true, player_name: 'Bram' },
    ];
    expect(handoutRecipients(tokens)).toEqual(['Aria', 'Bram']);
  });
  it.each([
    [{ title: '', imageUrl: '', body: '' }, false],
    [{ title: '', imageUrl: '/uploads/letter.png', body: '' }, true],
    [{ title: 'Letter', imageUrl: '', body: '' }, true],
    [{ title: '', imageUrl: '', body: 'Meet me at dawn' }, true],
  ])('%o can be sent: %s', (fields, ready) => expect(canSendHandout(fields)).toBe(ready));
  it('sends the fields as typed', () => {
    expect(handoutPayload('all', { title: ' T ', imageUrl: 'u', body: 'b\nc' })).toEqual({
      target: 'all',
      title: ' T ',
      body: 'b\nc',
      imageUrl: 'u',
    });
  });
});
