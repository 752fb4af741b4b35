// A private message from the DM to one player; the server keeps it for a
// player who is offline and delivers it at their next join.
import { useId, useState } from 'react';
import { useSlice } from '../../session';
import { useDmConsole } from './context';

const playersOf = (s: { users: readonly { name: string; role: string }[] }) => s.users;

export function WhisperForm({ onSent }: { onSent: () => void }) {
  const { session, notify } = useDmConsole();
  const users = useSlice(session.store, playersOf);
  const players = [...new Set(users.filter((u) => u.role === 'player').map((u) => u.name))];
  const [target, setTarget] = useState('');
  const [message, setMessage] = useState('');
  const id = useId();
  const to = target || players[0] || '';
  const send = () => {
    if (!to || !message.trim()) return;
    if (session.commands.request('dm_whisper', { targetName: to, message: message.trim() })) {
      notify(`Whisper sent to ${to}`, 'success');
      setMessage('');
      onSent();
    }
  };
  return (
    <form
      className="dm-whisper"
      onSubmit={(event) => {
        event.preventDefault();
        send();
      }}
    >
      <label htmlFor={`${id}-to`}>To</label>
      <input
        id={`${id}-to`}
        className="ui-input"
        list={`${id}-players`}
        value={to}
        onChange={(e) => setTarget(e.target.value)}
        placeholder="Player name"
      />
      <datalist id={`${id}-players`}>
        {players.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
      <label htmlFor={`${id}-message`}>Message</label>
      <textarea id={`${id}-message`} className="ui-input" rows={3} value={message} onChange={(e) => setMessage(e.target.value)} />
      <button type="submit" className="ui-button ui-button-primary" disabled={!to || !message.trim()}>
        Send
      </button>
    </form>
  );
}
