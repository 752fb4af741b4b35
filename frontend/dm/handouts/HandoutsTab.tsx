// The Handouts tab ("Compose Handout"): a title, a picture and a text shown to
// every player or to one. The fields stay as typed after sending, so the same
// handout can go to another player too.
import { useId } from 'react';
import { useSlice } from '../../session';
import { createStore, type Store } from '../../shared/store';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import './handouts.css';
import { EMPTY_HANDOUT, canSendHandout, handoutPayload, handoutRecipients, type HandoutFields } from './logic';

// The fields of one console, kept across tab switches while it is mounted.
const drafts = new WeakMap<object, Store<HandoutFields>>();
function draftOf(session: object): Store<HandoutFields> {
  let draft = drafts.get(session);
  if (!draft) drafts.set(session, (draft = createStore(EMPTY_HANDOUT)));
  return draft;
}

const tokensOf = (s: { tokens: readonly { is_player: boolean; player_name: string }[] }) => s.tokens;

export function HandoutsTab() {
  useRenderCount('HandoutsTab');
  const { session } = useDmConsole();
  const draft = draftOf(session);
  const fields = useSlice(draft, (f) => f);
  const players = handoutRecipients(useSlice(session.store, tokensOf));
  const id = useId();
  const set = (change: Partial<HandoutFields>) => draft.set({ ...draft.get(), ...change });
  const ready = canSendHandout(fields);
  const send = (target: string) => session.commands.request('send_handout', handoutPayload(target, fields));
  return (
    <div className="handouts-tab">
      <section className="dm-section">
        <h3 className="dm-section-title">Compose Handout</h3>
        <div className="handouts-fields">
          <label htmlFor={`${id}-title`}>Title (e.g. Letter from the Baron)</label>
          <input id={`${id}-title`} className="ui-input" value={fields.title} onChange={(e) => set({ title: e.target.value })} />
          <label htmlFor={`${id}-image`}>Image URL (optional)</label>
          <input id={`${id}-image`} className="ui-input" value={fields.imageUrl} onChange={(e) => set({ imageUrl: e.target.value })} />
          <label htmlFor={`${id}-body`}>Body — text the players will read</label>
          <textarea id={`${id}-body`} className="ui-input" rows={6} value={fields.body} onChange={(e) => set({ body: e.target.value })} />
        </div>
      </section>
      <section className="dm-section">
        <h3 className="dm-section-title">Send To</h3>
        <div className="handouts-targets">
          <button type="button" className="ui-button ui-button-primary" disabled={!ready} onClick={() => send('all')}>
            Send to all players
          </button>
          {players.map((name) => (
            <button key={name} type="button" className="ui-button" disabled={!ready} onClick={() => send(name)}>
              Send only to {name}
            </button>
          ))}
        </div>
        <button type="button" className="ui-button" onClick={() => draft.set(EMPTY_HANDOUT)}>
          Clear
        </button>
      </section>
    </div>
  );
}
