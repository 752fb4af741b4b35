// The DM's sounds on the player's device: one-shot effects and one looping
// ambience with cross-fades, over Web Audio. Written against the small part of
// an AudioContext it uses, so its decisions can be checked without a browser.

export const AMBIENT_FADE_S = 2;

export interface AudioParamLike {
  value: number;
  setValueAtTime(value: number, time: number): unknown;
  linearRampToValueAtTime(value: number, time: number): unknown;
  cancelScheduledValues(time: number): unknown;
}

export interface AudioNodeLike {
  connect(destination: AudioNodeLike): unknown;
}

export interface GainNodeLike extends AudioNodeLike {
  gain: AudioParamLike;
}

export interface BufferSourceLike extends AudioNodeLike {
  buffer: unknown;
  loop: boolean;
  onended: ((ev: Event) => void) | null;
  start(): void;
  stop(when?: number): void;
}

export interface AudioContextLike {
  readonly currentTime: number;
  readonly state: string;
  readonly destination: AudioNodeLike;
  resume(): Promise<void>;
  close(): Promise<void>;
  createGain(): GainNodeLike;
  createBufferSource(): BufferSourceLike;
  decodeAudioData(data: ArrayBuffer): Promise<unknown>;
}

export interface FetchedAudio {
  ok: boolean;
  status: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface SoundOptions {
  context: AudioContextLike;
  fetch: (url: string) => Promise<FetchedAudio>;
  log?: (message: string, error: unknown) => void;
}

/** A volume in 0..1; the default when absent or not a number. */
export function clampVolume(volume: unknown, fallback: number): number {
  const n = typeof volume === 'string' && volume.trim() !== '' ? Number(volume) : volume;
  if (typeof n !== 'number' || !Number.isFinite(n)) return fallback;
  return Math.min(1, Math.max(0, n));
}

/** A sound's address: every part of its folder path encoded on its own. */
export function soundUrl(filename: string): string {
  return '/sounds/' + filename.split('/').map(encodeURIComponent).join('/');
}

export function ambientUrl(filename: string): string {
  return '/sounds/ambient/' + encodeURIComponent(filename);
}

interface Ambient {
  source: BufferSourceLike;
  gain: GainNodeLike;
}

export interface SoundPlayer {
  playSound(payload: { filename?: unknown; volume?: unknown } | undefined): Promise<void>;
  stopSounds(): void;
  playAmbient(payload: { filename?: unknown; volume?: unknown } | undefined): Promise<void>;
  stopAmbient(): void;
  /** One-shot sources still playing. */
  playing(): number;
  /** Resumes a context the browser suspended (call from a pointer or key press). */
  resume(): void;
  close(): void;
}

export function createSoundPlayer({ context, fetch, log = (m, e) => console.warn(m, e) }: SoundOptions): SoundPlayer {
  const sources = new Set<BufferSourceLike>();
  let ambient: Ambient | null = null;
  // A newer ambience request supersedes one still loading.
  let ambientTicket = 0;
  let closed = false;

  const resume = () => {
    if (!closed && context.state === 'suspended') void context.resume().catch(() => {});
  };

  async function load(url: string): Promise<unknown> {
    const reply = await fetch(url);
    if (!reply.ok) throw new Error(`HTTP ${reply.status}`);
    return context.decodeAudioData(await reply.arrayBuffer());
  }

  function fadeOut(current: Ambient) {
    const now = context.currentTime;
    const g = current.gain.gain;
    g.cancelScheduledValues(now);
    g.setValueAtTime(g.value, now);
    g.linearRampToValueAtTime(0, now + AMBIENT_FADE_S);
    current.source.stop(now + AMBIENT_FADE_S);
  }

  return {
    async playSound(payload) {
      const filename = typeof payload?.filename === 'string' ? payload.filename : '';
      if (!filename || closed) return;
      const volume = clampVolume(payload?.volume, 1);
      resume();
      try {
        const buffer = await load(soundUrl(filename));
        if (closed) return;
        const source = context.createBufferSource();
        const gain = context.createGain();
        source.buffer = buffer;
        gain.gain.value = volume;
        source.connect(gain);
        gain.connect(context.destination);
        sources.add(source);
        source.onended = () => sources.delete(source);
        source.start();
      } catch (error) {
        log('Sound playback failed:', error);
      }
    },
    stopSounds() {
      for (const source of sources) {
        try {
          source.stop();
        } catch {
          // Already stopped.
        }
      }
      sources.clear();
    },
    async playAmbient(payload) {
      const filename = typeof payload?.filename === 'string' ? payload.filename : '';
      if (!filename || closed) return;
      const volume = clampVolume(payload?.volume, 0.5);
      const ticket = ++ambientTicket;
      resume();
      if (ambient) {
        fadeOut(ambient);
        ambient = null;
      }
      try {
        const buffer = await load(ambientUrl(filename));
        if (closed || ticket !== ambientTicket) return;
        const source = context.createBufferSource();
        const gain = context.createGain();
        source.buffer = buffer;
        source.loop = true;
        const now = context.currentTime;
        gain.gain.setValueAtTime(0, now);
        gain.gain.linearRampToValueAtTime(volume, now + AMBIENT_FADE_S);
        source.connect(gain);
        gain.connect(context.destination);
        source.start();
        ambient = { source, gain };
      } catch (error) {
        log('Ambient playback failed:', error);
      }
    },
    stopAmbient() {
      ambientTicket++;
      if (!ambient) return;
      fadeOut(ambient);
      ambient = null;
    },
    playing: () => sources.size,
    resume,
    close() {
      closed = true;
      sources.clear();
      ambient = null;
      void context.close().catch(() => {});
    },
  };
}
