import { describe, expect, it } from 'vitest';
import { editorPageId } from './editor-page';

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
