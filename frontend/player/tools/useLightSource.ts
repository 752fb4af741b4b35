// Keeps the own token's light in step with the light menu: the first
// synchronisation, every later change, and again when the phone wakes.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { TokenRecord } from '../../map/model/records';
import type { CreatureRecord } from '../../rules/creature';
import type { Commands } from '../../session/commands';
import {
  availableLightOptions,
  INITIAL_LIGHT,
  selectedOption,
  stepLight,
  wakeRequest,
  type LightOption,
  type LightState,
  type SetTokenLight,
} from './light';

export interface LightSource {
  options: readonly LightOption[];
  selected: LightOption;
  choose(key: string): void;
}

export function useLightSource(
  commands: Commands,
  ownTokenId: number | null,
  token: TokenRecord | undefined,
  character: CreatureRecord | null,
  characterExpected: boolean,
): LightSource {
  const options = useMemo(() => availableLightOptions(character), [character]);
  // The state lives in a ref so a repeated effect never sends twice; the copy in React state renders the menu.
  const state = useRef<LightState>(INITIAL_LIGHT);
  const [shown, setShown] = useState<LightState>(INITIAL_LIGHT);
  const send = useCallback(
    (request: SetTokenLight | undefined) => {
      if (request) commands.request('set_token_light', request);
    },
    [commands],
  );

  const hasToken = token !== undefined;
  const bright = token?.token_light_bright ?? 0;
  const dim = token?.token_light_dim ?? 0;
  const characterReady = !characterExpected || character !== null;

  const step = useCallback(() => {
    const out = stepLight(state.current, {
      tokenId: ownTokenId,
      tokenLight: hasToken ? { bright, dim } : null,
      characterReady,
      options,
    });
    state.current = out.state;
    setShown(out.state);
    send(out.send);
  }, [ownTokenId, hasToken, bright, dim, characterReady, options, send]);

  useEffect(step, [step]);

  useEffect(() => {
    const onVisible = () => {
      if (document.visibilityState === 'visible') send(wakeRequest(state.current, ownTokenId, options));
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => document.removeEventListener('visibilitychange', onVisible);
  }, [ownTokenId, options, send]);

  const choose = useCallback(
    (key: string) => {
      state.current = { ...state.current, selected: key };
      step();
    },
    [step],
  );

  return { options, selected: selectedOption(shown, options), choose };
}
