// One-shot events: they change no session state but a view shows or plays
// them once (dice toasts, whispers, handouts, sounds), plus the notice of a
// refused request. Delivered through one typed channel, in arrival order.

import type { ServerToClientEvents } from '../protocol/events';
import type { RequestFailedPayload } from '../protocol/records';

export type { RequestFailedPayload };

/** Server events that are passed on as effects. */
export const EFFECT_EVENTS = [
  'dice_rolled',
  'whisper_sent',
  'whisper_received',
  'handout_received',
  'treasure_received',
  'currency_received',
  'concentration_check',
  'play_sound',
  'stop_sounds',
  'play_ambient',
  'stop_ambient',
  'plugin_event',
  'session_code_changed',
] as const satisfies readonly (keyof ServerToClientEvents)[];

export type EffectEvent = (typeof EFFECT_EVENTS)[number];

type ServerPayload<E extends keyof ServerToClientEvents> = Parameters<ServerToClientEvents[E]>[0];

export interface EffectPayloads extends Record<EffectEvent, unknown> {
  dice_rolled: ServerPayload<'dice_rolled'>;
  whisper_sent: ServerPayload<'whisper_sent'>;
  whisper_received: ServerPayload<'whisper_received'>;
  handout_received: ServerPayload<'handout_received'>;
  treasure_received: ServerPayload<'treasure_received'>;
  currency_received: ServerPayload<'currency_received'>;
  concentration_check: ServerPayload<'concentration_check'>;
  play_sound: ServerPayload<'play_sound'>;
  stop_sounds: undefined;
  play_ambient: ServerPayload<'play_ambient'>;
  stop_ambient: undefined;
  plugin_event: ServerPayload<'plugin_event'>;
  session_code_changed: ServerPayload<'session_code_changed'>;
}

export type EffectName = EffectEvent | 'request_failed';

type PayloadOf<N extends EffectName> = N extends EffectEvent ? EffectPayloads[N] : RequestFailedPayload;

export type Effect = { [N in EffectName]: { type: N; payload: PayloadOf<N> } }[EffectName];

export interface Effects {
  emit(effect: Effect): void;
  /** Every effect, in order. */
  subscribe(listener: (effect: Effect) => void): () => void;
  /** Effects of one kind. */
  on<N extends EffectName>(type: N, handler: (payload: PayloadOf<N>) => void): () => void;
}

export function isEffectEvent(name: string): name is EffectEvent {
  return (EFFECT_EVENTS as readonly string[]).includes(name);
}

export function createEffects(): Effects {
  const listeners = new Set<(effect: Effect) => void>();
  const subscribe = (listener: (effect: Effect) => void) => {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  };
  return {
    emit(effect) {
      for (const listener of [...listeners]) {
        try {
          listener(effect);
        } catch (err) {
          // One failing listener must not keep the effect from the others.
          console.warn('effect listener failed', err);
        }
      }
    },
    subscribe,
    on(type, handler) {
      return subscribe((effect) => {
        if (effect.type === type) handler(effect.payload as PayloadOf<typeof type>);
      });
    },
  };
}
