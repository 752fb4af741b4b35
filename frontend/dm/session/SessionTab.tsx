// The Session tab: who the session is and how players, phones and the table's
// TV join it; who is connected; Split the Party, the dice log, the plugins'
// own sections and the plugin manager; and leaving. Each section folds away,
// remembered per device; plugins may hide any of them.
import { Suspense, lazy, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { localStore } from '../../app/storage';
import { hiddenSessionSections, pluginRegistry, renderPanelTabExtensions } from '../../plugins/registry';
import { useRegistryVersion } from '../../plugins/react';
import { getSharedSocket } from '../../protocol/socket';
import { useSlice } from '../../session';
import { useRenderCount } from '../../ui/render-count';
import { DiceLog } from '../console/dice';
import { useDmConsole } from '../console/context';
import { PluginManager } from '../plugins/PluginManager';
import { SplitTheParty } from '../spawn/SplitTheParty';
import { ConnectedPlayers } from './ConnectedPlayers';
import { Section } from './Section';
import { SessionInfo } from './SessionInfo';
import { SESSION_SECTIONS, readCollapsed, sectionOpen, toggleSection, writeCollapsed, type SectionId } from './sections';
import { useAsk } from './useAsk';
import './session.css';

// The settings form belongs to the Library's AI tools; it loads when the section first opens.
const AiIntegration = lazy(() =>
  Promise.all([import('../library/AiIntegration'), import('../library/library.css')]).then(([m]) => ({ default: m.AiIntegration })),
);

const TITLES = new Map<SectionId, string>(SESSION_SECTIONS.map((s) => [s.id, s.title]));

export function SessionTab() {
  useRenderCount('SessionTab');
  const { session, ui } = useDmConsole();
  const sessionId = useSlice(session.store, (s) => s.session?.id ?? null);
  const users = useSlice(session.store, (s) => s.users);
  const navigate = useNavigate();
  const [collapsed, setCollapsed] = useState(() => readCollapsed(localStore()));
  const [question, ask] = useAsk();
  useRegistryVersion();
  const hidden = hiddenSessionSections(pluginRegistry);

  const toggle = (id: SectionId) => {
    const next = toggleSection(collapsed, id);
    writeCollapsed(localStore(), next);
    setCollapsed(next);
  };
  const section = (id: SectionId, children: ReactNode) =>
    hidden.has(id) ? null : (
      <Section id={id} title={TITLES.get(id) ?? id} open={sectionOpen(collapsed, id)} onToggle={() => toggle(id)}>
        {children}
      </Section>
    );

  const extensions =
    sessionId === null
      ? []
      : renderPanelTabExtensions(pluginRegistry, 'session', {
          sessionId,
          role: 'dm',
          socket: getSharedSocket(),
          setPanelTab: (tab: string) => ui.dispatch({ type: 'tab', tab }),
        });

  return (
    <div className="dm-session-tab">
      {section('session_info', <SessionInfo ask={ask} />)}
      {users.length > 0 && section('connected_players', <ConnectedPlayers />)}
      {/* Split the Party shows only while a player is connected; its fold is remembered like the others'. */}
      {!hidden.has('split_the_party') && (
        <SplitTheParty
          open={sectionOpen(collapsed, 'split_the_party')}
          onToggle={(open) => open !== sectionOpen(collapsed, 'split_the_party') && toggle('split_the_party')}
        />
      )}
      {section('dice_reference', <DiceLog />)}
      {section(
        'ai_integration',
        <Suspense fallback={<p className="dm-muted">Loading…</p>}>
          <AiIntegration />
        </Suspense>,
      )}
      {extensions.map((content, i) => (
        <div key={i} className="dm-plugin-extension">
          {'text' in content ? <p className="dm-error-note">{content.text}</p> : (content.view as ReactNode)}
        </div>
      ))}
      {section('plugins', <PluginManager ask={ask} />)}
      <button type="button" className="ui-button ui-button-danger dm-leave" onClick={() => navigate('/')}>
        Leave Session
      </button>
      {question}
    </div>
  );
}
