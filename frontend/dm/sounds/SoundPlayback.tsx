// The DM console hears what everyone hears: the server's sound broadcasts,
// played by the same engine as the players' phones and the television. The
// audio context is made when the console mounts; any press on the page
// wakes it where the browser kept it asleep.
import { useEffect } from 'react';
import { createSoundPlayer } from '../../player/console/sounds';
import { engineContext, playSessionSounds } from '../../spectator/sound';
import { useDmConsole } from '../console/context';

export function SoundPlayback() {
  const { session } = useDmConsole();
  useEffect(() => {
    if (typeof AudioContext === 'undefined') return;
    const context = new AudioContext();
    const player = createSoundPlayer({ context: engineContext(context), fetch: (url) => fetch(url) });
    const stop = playSessionSounds(session.effects, player);
    const resume = () => player.resume();
    window.addEventListener('pointerdown', resume, true);
    window.addEventListener('keydown', resume, true);
    return () => {
      window.removeEventListener('pointerdown', resume, true);
      window.removeEventListener('keydown', resume, true);
      stop();
      player.close();
    };
  }, [session]);
  return null;
}
