import { describe, expect, it } from 'vitest';
import { json, recordingServer } from '../../protocol/recording-server.node';
import type { Session } from '../../session';
import { createSoundBoard } from './board';

const server = await recordingServer(json(200, []));
const { origin, seen } = server;

/** A board whose requests are recorded instead of sent on a socket. */
function board(lists: unknown = []) {
  server.answer = json(200, lists);
  const sent: unknown[][] = [];
  const commands = { request: (...args: unknown[]) => (sent.push(args), true) } as unknown as Session['commands'];
  return { board: createSoundBoard({ commands }, origin), sent };
}

const settled = async (check: () => boolean) => {
  for (let i = 0; i < 100 && !check(); i++) await new Promise((r) => setTimeout(r, 10));
};

describe('the sound board', () => {
  it('loads both lists when made', async () => {
    const { board: b } = board(['combat/hit.mp3', 'bell.ogg']);
    await settled(() => b.get().ambience.length > 0);
    expect(b.get().oneShots).toEqual(['combat/hit.mp3', 'bell.ogg']);
    expect(b.get().ambience).toEqual(['combat/hit.mp3', 'bell.ogg']);
    expect(seen.map((r) => r.url).sort()).toEqual(['/api/sounds', '/api/sounds/ambient']);
  });

  it('sends one-shots and ambience with the volumes set, and stops where asked', () => {
    const { board: b, sent } = board();
    b.playOneShot('combat/hit.mp3');
    b.setVolume('oneShot', 0.35);
    b.playOneShot('combat/hit.mp3');
    b.clickAmbience('rain.ogg', false);
    expect(b.get().localAmbience).toBe('rain.ogg');
    b.setVolume('ambience', 0.8);
    b.clickAmbience('wind.ogg', false);
    b.clickAmbience('wind.ogg', true);
    b.stopAmbienceOn(4);
    b.stopAll();
    expect(sent).toEqual([
      ['play_sound', { filename: 'combat/hit.mp3', volume: 1 }],
      ['play_sound', { filename: 'combat/hit.mp3', volume: 0.35 }],
      ['play_ambient', { filename: 'rain.ogg', volume: 0.5 }],
      ['play_ambient', { filename: 'wind.ogg', volume: 0.8 }],
      ['stop_ambient'],
      ['stop_ambient_on_map', { mapId: 4 }],
      ['stop_sounds'],
    ]);
    expect(b.get().localAmbience).toBeNull();
  });

  it('deletes at once; the ambience it started stops with its file', async () => {
    const { board: b, sent } = board(['spells/ice storm.mp3', 'rain.ogg']);
    await settled(() => b.get().ambience.length > 0);
    seen.length = 0;
    b.clickAmbience('rain.ogg', false);
    b.remove('ambient', 'rain.ogg');
    b.remove('oneshot', 'spells/ice storm.mp3');
    expect(b.get().ambience).toEqual(['spells/ice storm.mp3']);
    expect(b.get().oneShots).toEqual(['rain.ogg']);
    expect(sent.at(-1)).toEqual(['stop_ambient']);
    await settled(() => seen.length === 2);
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual([
      'DELETE /api/sounds/ambient/rain.ogg',
      'DELETE /api/sounds/spells/ice%20storm.mp3',
    ]);
  });

  it('reloads the uploaded kind’s list and shows it; a refusal comes back as its text', async () => {
    const { board: b } = board([]);
    await settled(() => seen.length === 2);
    seen.length = 0;
    server.answer = json(201, { path: 'ambient/cave.ogg' });
    expect(await b.upload('ambient', 'ambient', new File([new Uint8Array([1])], 'cave.ogg'))).toBeNull();
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual(['POST /api/sounds/upload', 'GET /api/sounds/ambient']);
    expect(b.get().tab).toBe('ambience');
    expect(b.get().uploading).toBe(false);
    server.answer = json(400, { error: 'The file is not audio' });
    expect(await b.upload('oneshot', 'combat', new File([new Uint8Array([1])], 'notes.txt'))).toBe('The file is not audio');
    expect(b.get().tab).toBe('ambience');
  });
});
