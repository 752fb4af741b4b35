import { describe, expect, it } from 'vitest';
import { editorPageId, hostOrigin, sendCompletionSignal, type EditorHostWindow } from './editor-page';

describe('character editor page address', () => {
  it.each([
    ['?id=12', 12],
    ['?creatureId=12', 12],
    ['?id=7&creatureId=12', 7],
    ['?id=abc', undefined],
    ['?id=0', undefined],
    ['?id=1e3', undefined],
    ['?id=-4', undefined],
    ['', undefined],
  ])('%j → %j', (search, id) => {
    expect(editorPageId(search)).toBe(id);
  });
});

function host(extra: Partial<EditorHostWindow> = {}) {
  const heard: Array<[string, unknown, string?]> = [];
  const window: EditorHostWindow = {
    location: { hash: '', origin: 'http://127.0.0.1:3000' },
    postMessage: (message, origin) => heard.push(['self', message, origin]),
    ...extra,
  };
  return { window, heard };
}

describe('completion signals to the embedding host', () => {
  it('sets the fragment and tells the own window, the frame parent, a web view handler and an Android bridge', () => {
    const heard: Array<[string, unknown, string?]> = [];
    const { window } = host({
      postMessage: (message, origin) => heard.push(['self', message, origin]),
      referrer: 'https://host.example:8443/embed/page.html',
      parent: { postMessage: (message, origin) => heard.push(['parent', message, origin]) },
      webkit: { messageHandlers: { wyrmhold: { postMessage: (message) => heard.push(['webkit', message]) } } },
      AndroidBridge: { onCharacterEditorDone: (kind) => heard.push(['android', kind]) },
    });
    sendCompletionSignal(window, 'saved', 1234);
    expect(window.location.hash).toBe('wyrmhold-saved-1234');
    expect(heard).toEqual([
      ['self', { type: 'wyrmhold:saved' }, 'http://127.0.0.1:3000'],
      ['parent', { type: 'wyrmhold:saved' }, 'https://host.example:8443'],
      ['webkit', { type: 'saved' }],
      ['android', 'saved'],
    ]);
  });

  it('a channel that throws does not silence the others; missing channels are no error', () => {
    const { window, heard } = host({
      parent: {
        postMessage: () => {
          throw new Error('blocked');
        },
      },
      AndroidBridge: { onCharacterEditorDone: () => heard.push(['android', 'cancel']) },
    });
    expect(() => sendCompletionSignal(window, 'cancel', 9)).not.toThrow();
    expect(heard).toEqual([['self', { type: 'wyrmhold:cancel' }, 'http://127.0.0.1:3000'], ['android', 'cancel']]);
    expect(window.location.hash).toBe('wyrmhold-cancel-9');
  });

  it.each([
    ['https://host.example/x', 'https://host.example'],
    ['', 'http://127.0.0.1:3000'],
    ['not an address', 'http://127.0.0.1:3000'],
  ])('a framed page answers the page that embedded it (%j → %s), never any origin', (referrer, origin) => {
    expect(hostOrigin({ referrer, location: { hash: '', origin: 'http://127.0.0.1:3000' } })).toBe(origin);
  });
});
