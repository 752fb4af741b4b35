// What the television hears: the DM's one-shots and the current map's
// ambience, played by the same engine as the players' phones. A browser
// keeps audio off until someone touches the page, so while it is off the
// screen says so with one button instead of staying silent.
import { useEffect, useState } from 'react';
import { createSoundPlayer, type AudioContextLike, type SoundPlayer } from '../player/console/sounds';
import type { Session } from '../session';

/** Plays the session's sound broadcasts on `player`; returns the way to stop. */
export function playSessionSounds(effects: Session['effects'], player: SoundPlayer, played: () => void = () => {}): () => void {
  const offs = [
    effects.on('play_sound', (p) => {
      void player.playSound(p);
      played();
    }),
    effects.on('stop_sounds', () => player.stopSounds()),
    effects.on('play_ambient', (p) => {
      void player.playAmbient(p);
      played();
    }),
    effects.on('stop_ambient', () => player.stopAmbient()),
  ];
  return () => offs.forEach((off) => off());
}

/**
 * The page's audio context as the engine sees it. The engine's `onended` takes
 * no event, which the browser's handler type does not say but accepts.
 */
export const engineContext = (context: AudioContext): AudioContextLike => context as unknown as AudioContextLike;

export function SoundGate({ session }: { session: Session }) {
  const [audio, setAudio] = useState<{ context: AudioContext; player: SoundPlayer } | null>(null);
  const [blocked, setBlocked] = useState(false);

  useEffect(() => {
    if (typeof AudioContext === 'undefined') return;
    const context = new AudioContext();
    const player = createSoundPlayer({ context: engineContext(context), fetch: (url) => fetch(url) });
    const check = () => setBlocked(context.state === 'suspended');
    context.addEventListener('statechange', check);
    check();
    const stop = playSessionSounds(session.effects, player);
    // Any touch or key anywhere may start the audio, as the browser allows.
    const resume = () => player.resume();
    window.addEventListener('pointerdown', resume);
    window.addEventListener('keydown', resume);
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setAudio({ context, player });
    return () => {
      window.removeEventListener('pointerdown', resume);
      window.removeEventListener('keydown', resume);
      context.removeEventListener('statechange', check);
      stop();
      player.close();
      setAudio(null);
    };
  }, [session]);

  if (!audio || !blocked) return null;
  return (
    <button type="button" className="tv-sound-gate" onClick={() => audio.player.resume()}>
      🔊 Tap to enable sound
    </button>
  );
}
