import { describe, expect, it } from 'vitest';
import { ambientUrl, clampVolume, createSoundPlayer, soundUrl, type AudioContextLike, type BufferSourceLike, type GainNodeLike } from './sounds';

/** A fake context that records what was scheduled on each node. */
function fakeAudio(state = 'running') {
  const gains: Array<GainNodeLike & { calls: string[] }> = [];
  const sources: Array<BufferSourceLike & { started: boolean; stoppedAt: number | null | undefined }> = [];
  const context = {
    currentTime: 10,
    state,
    destination: { connect: () => {} },
    resumed: 0,
    closed: false,
    resume(): Promise<void> {
      context.resumed++;
      return Promise.resolve();
    },
    close(): Promise<void> {
      context.closed = true;
      return Promise.resolve();
    },
    createGain() {
      const calls: string[] = [];
      const gain = {
        calls,
        gain: {
          value: 1,
          setValueAtTime: (v: number, t: number) => calls.push(`set ${v}@${t}`),
          linearRampToValueAtTime: (v: number, t: number) => calls.push(`ramp ${v}@${t}`),
          cancelScheduledValues: (t: number) => calls.push(`cancel@${t}`),
        },
        connect: () => {},
      };
      gains.push(gain);
      return gain;
    },
    createBufferSource() {
      const source = {
        buffer: null as unknown,
        loop: false,
        onended: null as (() => void) | null,
        started: false,
        stoppedAt: null as number | null | undefined,
        connect: () => {},
        start() {
          this.started = true;
        },
        stop(when?: number) {
          this.stoppedAt = when;
        },
      };
      sources.push(source);
      return source;
    },
    decodeAudioData: (data: ArrayBuffer) => Promise.resolve({ decoded: data.byteLength }),
  } satisfies AudioContextLike & Record<string, unknown>;
  const fetched: string[] = [];
  const failing = new Set<string>();
  const fetch = (url: string) => {
    fetched.push(url);
    return Promise.resolve({ ok: !failing.has(url), status: failing.has(url) ? 404 : 200, arrayBuffer: () => Promise.resolve(new ArrayBuffer(4)) });
  };
  const logged: string[] = [];
  const player = createSoundPlayer({ context, fetch, log: (m, e) => logged.push(`${m} ${(e as Error).message}`) });
  return { context, gains, sources, fetched, failing, logged, player };
}

describe('sounds', () => {
  it.each([
    [undefined, 1, 1],
    [0.25, 1, 0.25],
    [3, 1, 1],
    [-1, 0.5, 0],
    ['0.4', 0.5, 0.4],
    ['loud', 0.5, 0.5],
  ])('volume %j (default %j) plays at %j', (volume, fallback, expected) => expect(clampVolume(volume, fallback)).toBe(expected));

  it.each([
    ['door.mp3', '/sounds/door.mp3', '/sounds/ambient/door.mp3'],
    ['combat/sword hit.ogg', '/sounds/combat/sword%20hit.ogg', '/sounds/ambient/combat%2Fsword%20hit.ogg'],
    ['a#b/c?d.wav', '/sounds/a%23b/c%3Fd.wav', '/sounds/ambient/a%23b%2Fc%3Fd.wav'],
  ])('%s is fetched from %s (effect) and %s (ambience)', (name, effect, ambient) => {
    expect(soundUrl(name)).toBe(effect);
    expect(ambientUrl(name)).toBe(ambient);
  });

  it('plays an effect once through a gain at its volume, keeps it until it ends, and stops all on request', async () => {
    const { player, gains, sources, fetched } = fakeAudio();
    await player.playSound({ filename: 'fx/boom.mp3', volume: 0.3 });
    await player.playSound({ filename: 'fx/boom.mp3' });
    expect(fetched).toEqual(['/sounds/fx/boom.mp3', '/sounds/fx/boom.mp3']);
    expect(gains.map((g) => g.gain.value)).toEqual([0.3, 1]);
    expect(sources.map((s) => [s.started, s.loop])).toEqual([
      [true, false],
      [true, false],
    ]);
    expect(player.playing()).toBe(2);
    sources[0]!.onended?.(new Event('ended'));
    expect(player.playing()).toBe(1);
    player.stopSounds();
    expect(player.playing()).toBe(0);
    expect(sources[1]!.stoppedAt).toBeUndefined();
  });

  it('cross-fades one ambience into the next over two seconds', async () => {
    const { player, gains, sources } = fakeAudio();
    await player.playAmbient({ filename: 'rain.ogg' });
    expect(sources[0]!.loop).toBe(true);
    expect(gains[0]!.calls).toEqual(['set 0@10', 'ramp 0.5@12']);
    gains[0]!.gain.value = 0.5;
    await player.playAmbient({ filename: 'tavern.ogg', volume: 0.8 });
    // The old one ramps from where it is to silence and stops at the ramp's end.
    expect(gains[0]!.calls.slice(2)).toEqual(['cancel@10', 'set 0.5@10', 'ramp 0@12']);
    expect(sources[0]!.stoppedAt).toBe(12);
    expect(gains[1]!.calls).toEqual(['set 0@10', 'ramp 0.8@12']);
    player.stopAmbient();
    expect(sources[1]!.stoppedAt).toBe(12);
  });

  it('logs a failed fetch and plays nothing', async () => {
    const { player, sources, failing, logged } = fakeAudio();
    failing.add('/sounds/missing.mp3');
    await player.playSound({ filename: 'missing.mp3' });
    expect(sources).toEqual([]);
    expect(logged).toEqual(['Sound playback failed: HTTP 404']);
  });

  it('resumes a suspended context when asked to play, and is closed with the console', async () => {
    const { player, context } = fakeAudio('suspended');
    await player.playSound({ filename: 'a.mp3' });
    expect(context.resumed).toBe(1);
    player.close();
    expect(context.closed).toBe(true);
    await player.playSound({ filename: 'a.mp3' });
    expect(context.resumed).toBe(1);
  });
});
