// "Connected Players": who is in the session, in their colours; for each
// player a token if they have none on this map, a private whisper, and their colour.
import { useState } from 'react';
import { useSlice } from '../../session';
import { WhisperComposer } from '../console/WhisperForm';
import { useDmConsole } from '../console/context';
import { needsToken } from './players';

export function ConnectedPlayers() {
  const { session } = useDmConsole();
  const users = useSlice(session.store, (s) => s.users);
  const colours = useSlice(session.store, (s) => s.userColors);
  const tokens = useSlice(session.store, (s) => s.tokens);
  const [whispering, setWhispering] = useState<string | null>(null);
  return (
    <ul className="session-users">
      {users.map((user, index) => {
        const dm = user.role === 'dm';
        const colour = colours.get(user.name);
        return (
          <li key={`${user.name}-${index}`} className="session-user" data-user={user.name}>
            <div className="session-user-row">
              <span className="session-user-dot" style={{ background: dm ? '#f59e0b' : '#22d3ee' }} aria-hidden="true" />
              <span className="session-user-name" style={{ color: colour ?? '#ffffff' }}>
                {user.name}
              </span>
              <span className="dm-muted">{user.role}</span>
              {!dm && (
                <span className="session-user-actions">
                  {needsToken(tokens, user.name) && (
                    <button
                      type="button"
                      className="ui-button"
                      title="Spawn token onto map"
                      onClick={() => session.commands.request('dm_respawn_player_token', { playerName: user.name })}
                    >
                      + Token
                    </button>
                  )}
                  <button
                    type="button"
                    className="ui-button"
                    title="Whisper privately"
                    aria-label={`Whisper privately to ${user.name}`}
                    aria-expanded={whispering === user.name}
                    onClick={() => setWhispering((was) => (was === user.name ? null : user.name))}
                  >
                    💬
                  </button>
                  <input
                    type="color"
                    className="session-user-colour"
                    title="Set player color"
                    aria-label={`Set player color of ${user.name}`}
                    value={colour ?? '#ffffff'}
                    onChange={(e) => session.commands.request('set_user_color', { name: user.name, color: e.target.value })}
                  />
                </span>
              )}
            </div>
            {whispering === user.name && (
              <WhisperComposer
                onSend={(message) => {
                  session.commands.request('dm_whisper', { targetName: user.name, message });
                  setWhispering(null);
                }}
                onCancel={() => setWhispering(null)}
              />
            )}
          </li>
        );
      })}
    </ul>
  );
}
