// The Session tab as far as it is built: who the session is and how players
// join, the plugins' session sections, and leaving.
import type { ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { getSharedSocket } from '../../protocol/socket';
import { hiddenSessionSections, renderPanelTabExtensions, pluginRegistry } from '../../plugins/registry';
import { useRegistryVersion } from '../../plugins/react';
import { useSlice } from '../../session';
import { ComingSoon } from './ComingSoon';
import { useDmConsole } from './context';
import { useRenderCount } from '../../ui/render-count';
import { SplitTheParty } from '../spawn/SplitTheParty';

const sessionOf = (s: { session: { id: number; name: string } | null }) => s.session;

export function SessionTab() {
  useRenderCount('SessionTab');
  const { code, session, ui, version } = useDmConsole();
  const record = useSlice(session.store, sessionOf);
  const server = useSlice(version, (v) => v);
  const navigate = useNavigate();
  useRegistryVersion();
  const joinLink = `${location.origin}/play?code=${code}`;
  const extensions = record
    ? renderPanelTabExtensions(pluginRegistry, 'session', {
        sessionId: record.id,
        role: 'dm',
        socket: getSharedSocket(),
        setPanelTab: (tab: string) => ui.dispatch({ type: 'tab', tab }),
      })
    : [];
  return (
    <div className="dm-session-tab">
      {!hiddenSessionSections(pluginRegistry).has('session_info') && (
        <section className="dm-section">
          <h3 className="dm-section-title">Session Info</h3>
          <div className="dm-kv">
            <span>Session Name</span>
            <strong>{record?.name}</strong>
          </div>
          <div className="dm-kv">
            <span>Session Code</span>
            <strong className="dm-code">{code}</strong>
          </div>
          {server && <p className="dm-muted">Server v{server.version}</p>}
          <div className="dm-kv">
            <span>Player Join Link</span>
            <code className="dm-link">{joinLink}</code>
          </div>
        </section>
      )}
      {extensions.map((content, i) => (
        <div key={i} className="dm-plugin-extension">
          {'text' in content ? <p className="dm-error-note">{content.text}</p> : (content.view as ReactNode)}
        </div>
      ))}
      <SplitTheParty />
      <ComingSoon what="Connected players, code rotation, AI settings and the plugin manager" />
      <button type="button" className="ui-button ui-button-danger dm-leave" onClick={() => navigate('/')}>
        Leave Session
      </button>
    </div>
  );
}
