// The views' shared core: the session store, its connection, selectors,
// commands and capabilities.
export { createSessionStore, type SessionStore } from './store';
export { connectSession, type ConnectionStatus, type Session } from './connection';
export { createCommands, type Commands, type Send } from './commands';
export { CAPABILITIES, capabilitiesOf, type Capabilities } from './capabilities';
export { createEffects, EFFECT_EVENTS, type Effect, type EffectName, type Effects, type RequestFailedPayload } from './effects';
export * from './selectors';
export { deriveStore, shallowEqual } from '../shared/store';
export { useSlice } from '../ui/useSlice';
