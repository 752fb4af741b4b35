import { describe, expect, it } from 'vitest';
import type { HttpResult } from '../../protocol/http';
import {
  clearAll,
  importMapFile,
  removeMap,
  renameMap,
  setFloorLabel,
  showMap,
  uploadMapFile,
  type MapHttp,
  type MapTabDeps,
  type SessionNow,
} from './actions';
import { CLEAR_ACTIONS } from './logic';

const failure = (error: string): HttpResult<never> => ({ ok: false, kind: 'http', status: 400, error });
const ok = <T>(data: T): HttpResult<T> => ({ ok: true, status: 200, data });

/** A console around the steps that writes down, in order, everything they do. */
function harness(answers: Partial<Record<keyof MapHttp, HttpResult<unknown>>>, now: Partial<SessionNow> = {}, confirmed = true) {
  const log: unknown[][] = [];
  const session: SessionNow = { sessionId: 7, mapId: 3, gridSize: 70, ...now };
  const answer =
    (name: keyof MapHttp) =>
    async (...args: unknown[]) => {
      // The progress callback is the browser's business; the rest is what goes out.
      log.push(['http', name, ...args.filter((a) => !(typeof a === 'object' && a !== null && 'onUploadProgress' in a))]);
      return answers[name] ?? failure('not expected');
    };
  const deps: MapTabDeps = {
    now: () => session,
    request: ((event: string, payload: unknown) => (log.push(['request', event, payload]), true)) as MapTabDeps['request'],
    refreshMaps: async () => void log.push(['refresh']),
    notify: (text) => void log.push(['notify', text]),
    confirm: async (message) => (log.push(['confirm', message]), confirmed),
    http: {
      uploadMap: answer('uploadMap'),
      importMapExport: answer('importMapExport'),
      updateMap: answer('updateMap'),
      deleteMap: answer('deleteMap'),
    } as MapHttp,
  };
  return { deps, log, session };
}

const file = (name: string) => new File(['x'], name, { type: 'image/png' });

describe('map upload and import', () => {
  it('uploads with the name before the last extension and the current grid size, then reloads and switches', async () => {
    const { deps, log } = harness({ uploadMap: ok({ id: 12 }) });
    const image = file('Forest Clearing.final.png');
    expect(await uploadMapFile(deps, image)).toBe(true);
    expect(log).toEqual([
      ['http', 'uploadMap', { image, fileName: 'Forest Clearing.final.png', name: 'Forest Clearing.final', gridSize: 70, sessionId: 7 }],
      ['refresh'],
      ['request', 'change_map', { sessionId: 7, mapId: 12 }],
    ]);
  });

  it.each([
    [
      'upload',
      uploadMapFile,
      { uploadMap: failure('The file is not a PNG, JPEG, WebP or GIF image.') },
      'Upload failed: The file is not a PNG, JPEG, WebP or GIF image.',
    ],
    ['import', importMapFile, { importMapExport: failure('The export has no map image.') }, 'Import failed: The export has no map image.'],
  ] as const)('a failed %s says so and leaves the library and the current map alone', async (_, run, answers, text) => {
    const { deps, log } = harness(answers);
    expect(await run(deps, file('x.png'))).toBe(false);
    expect(log.slice(1)).toEqual([['notify', text]]);
  });

  it.each([['upload', uploadMapFile] as const, ['import', importMapFile] as const])(
    'an %s without a joined session is ignored',
    async (_, run) => {
      const { deps, log } = harness({ uploadMap: ok({ id: 1 }), importMapExport: ok({ id: 1, gridSize: null }) }, { sessionId: null });
      expect(await run(deps, file('x.png'))).toBe(false);
      expect(log).toEqual([]);
    },
  );

  it.each([
    ['with its own grid size', 140, [['request', 'change_grid_size', { sessionId: 7, gridSize: 140 }]]],
    ['without one', null, []],
  ])('imports Crypt.DD2VTT as "Crypt" %s', async (_, gridSize, gridRequests) => {
    const { deps, log } = harness({ importMapExport: ok({ id: 4, gridSize }) });
    const exported = file('Crypt.DD2VTT');
    expect(await importMapFile(deps, exported)).toBe(true);
    expect(log).toEqual([
      ['http', 'importMapExport', { file: exported, fileName: 'Crypt.DD2VTT', name: 'Crypt', sessionId: 7 }],
      ['refresh'],
      ['request', 'change_map', { sessionId: 7, mapId: 4 }],
      ...gridRequests,
    ]);
  });
});

describe('map library', () => {
  const map = { id: 3, name: 'Cave', floor_label: 'Ground' };

  it.each([
    ['a new name, trimmed', () => renameMap, ' Deep Cave ', ok(undefined), [['http', 'updateMap', 3, { name: 'Deep Cave' }], ['refresh']]],
    ['an unchanged name', () => renameMap, 'Cave ', ok(undefined), []],
    ['an empty name', () => renameMap, '  ', ok(undefined), []],
    ['a refused name', () => renameMap, 'Vault', failure('Name too long'), [['http', 'updateMap', 3, { name: 'Vault' }]]],
    [
      'a new floor, as typed',
      () => setFloorLabel,
      ' Upper',
      ok(undefined),
      [['http', 'updateMap', 3, { floor_label: ' Upper' }], ['refresh']],
    ],
    ['the same floor', () => setFloorLabel, 'Ground', ok(undefined), []],
    ['an emptied floor', () => setFloorLabel, '', ok(undefined), [['http', 'updateMap', 3, { floor_label: '' }], ['refresh']]],
  ])('%s', async (_, step, typed, answer, expected) => {
    const { deps, log } = harness({ updateMap: answer });
    await step()(deps, map, typed);
    expect(log).toEqual(expected);
  });

  it.each([
    ['the current map', 3, ok(undefined), true, [['request', 'change_map', { sessionId: 7, mapId: null }]]],
    ['another map', 5, ok(undefined), true, []],
    ['a map the server keeps', 3, failure('Not your map'), true, []],
  ])('deleting %s asks, deletes, reloads', async (_, mapId, answer, confirmed, after) => {
    const { deps, log } = harness({ deleteMap: answer }, {}, confirmed);
    await removeMap(deps, mapId);
    expect(log).toEqual([['confirm', 'Delete this map? This cannot be undone.'], ['http', 'deleteMap', mapId], ['refresh'], ...after]);
  });

  it('a delete the DM declines sends nothing', async () => {
    const { deps, log } = harness({ deleteMap: ok(undefined) }, {}, false);
    expect(await removeMap(deps, 3)).toBe(false);
    expect(log).toEqual([['confirm', 'Delete this map? This cannot be undone.']]);
  });

  it('a row switches the table to its map, only in a joined session', () => {
    const joined = harness({});
    showMap(joined.deps, 9);
    const alone = harness({}, { sessionId: null });
    showMap(alone.deps, 9);
    expect([joined.log, alone.log]).toEqual([[['request', 'change_map', { sessionId: 7, mapId: 9 }]], []]);
  });
});

describe('clear all', () => {
  const action = (event: string) => CLEAR_ACTIONS.find((a) => a.event === event)!;

  it.each([
    ['clear_walls', { mapId: 3 }, 'Clear all walls on this map?', [['request', 'clear_walls', { mapId: 3 }]]],
    ['clear_doors', { mapId: 3 }, 'Clear all doors on this map?', [['request', 'clear_doors', { mapId: 3 }]]],
    ['clear_lights', { mapId: 3 }, 'Clear all light sources on this map?', [['request', 'clear_lights', { mapId: 3 }]]],
    ['clear_lights', { mapId: null }, 'Clear all light sources on this map?', []],
    [
      'clear_magical_darkness',
      { mapId: 3 },
      'Clear all magical darkness zones?',
      [['request', 'clear_magical_darkness', { sessionId: 7, mapId: 3 }]],
    ],
    [
      'clear_magical_darkness',
      { mapId: null },
      'Clear all magical darkness zones?',
      [['request', 'clear_magical_darkness', { sessionId: 7, mapId: null }]],
    ],
    ['clear_magical_darkness', { sessionId: null }, 'Clear all magical darkness zones?', []],
  ])('%s in %j asks %j first', async (event, now, question, sent) => {
    const { deps, log } = harness({}, now);
    await clearAll(deps, action(event));
    expect(log).toEqual([['confirm', question], ...sent]);
  });

  it('a declined clear sends nothing', async () => {
    const { deps, log } = harness({}, {}, false);
    await clearAll(deps, action('clear_walls'));
    expect(log).toEqual([['confirm', 'Clear all walls on this map?']]);
  });
});
