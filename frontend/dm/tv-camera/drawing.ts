// Whether the DM is drawing the TV's rectangle on the stage right now, per
// console session: the control starts it, the stage's overlay ends it.
import type { Session } from '../../session';
import { createStore, type Store } from '../../shared/store';

const drawing = new WeakMap<Session, Store<boolean>>();

export function tvAreaDrawing(session: Session): Store<boolean> {
  let store = drawing.get(session);
  if (!store) drawing.set(session, (store = createStore(false)));
  return store;
}
