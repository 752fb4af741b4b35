// The landing page at /: the remembered sessions or the entry tabs. It holds
// the page's state (drafts, busy, error) and hands each form's choice to entry.ts.
import { useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { normaliseSessionCode } from '../../protocol/http';
import { Attribution } from '../Attribution';
import { fetchPlayerCharacters } from '../characters';
import { resolveHostMode, tabStore } from '../storage';
import {
  createAsGm,
  forgetRemembered,
  loginAsGm,
  playCharacter,
  rejoinPlayer,
  rememberedLists,
  resumeGm,
  spectatorAddress,
  type Outcome,
} from './entry';
import { ErrorBox } from './fields';
import { GmLoginForm, type GmLoginDraft } from './GmLoginForm';
import type { JoinDraft } from './JoinForm';
import { NewSessionForm, type NewSessionDraft } from './NewSessionForm';
import { PlayerJoin } from './PlayerJoin';
import { RememberedSessions } from './RememberedSessions';
import { SpectateForm } from './SpectateForm';
import './landing.css';

type Tab = 'player' | 'dm' | 'create' | 'spectate';

const ALL_TABS: Array<[Tab, string, string?]> = [
  ['player', 'Join as Player'],
  ['dm', 'GM Login'],
  ['create', 'New Session'],
  ['spectate', '📺 Spectate', 'Audience-facing TV view'],
];
// Host mode (the desktop's own window) offers only the DM's choices.
const HOST_TABS = ALL_TABS.filter(([id]) => id === 'dm' || id === 'create');

/** What the user has typed, kept while they switch tabs. */
interface Drafts {
  player: JoinDraft;
  gm: GmLoginDraft;
  create: NewSessionDraft;
  spectate: string;
}

const NO_DRAFTS: Drafts = {
  player: { name: '', code: '' },
  gm: { code: '', password: '' },
  create: { name: '', password: '' },
  spectate: '',
};

export function Landing() {
  const navigate = useNavigate();
  const { search } = useLocation();
  // Decided once when the page opens.
  const [hostMode] = useState(() => resolveHostMode(search, tabStore()));
  const firstTab: Tab = hostMode ? 'dm' : 'player';
  const [lists, setLists] = useState(() => rememberedLists(hostMode));
  const hasRemembered = lists.players.length + lists.gms.length > 0;
  const [showRemembered, setShowRemembered] = useState(hasRemembered);
  const [tab, setTab] = useState<Tab>(firstTab);
  // Changes on every selection of the player tab, which starts joining again at step 1.
  const [joinRound, setJoinRound] = useState(0);
  const [drafts, setDrafts] = useState(NO_DRAFTS);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const setDraft =
    <K extends keyof Drafts>(key: K) =>
    (draft: Drafts[K]) =>
      setDrafts((all) => ({ ...all, [key]: draft }));

  /** Runs a choice that asks the game server first: busy meanwhile, then its route or its message. */
  const enter = async (choice: () => Promise<Outcome>) => {
    setError('');
    setBusy(true);
    try {
      const outcome = await choice();
      if ('error' in outcome) setError(outcome.error);
      else void navigate(outcome.open);
    } finally {
      setBusy(false);
    }
  };

  const selectTab = (next: Tab) => {
    setTab(next);
    setError('');
    if (next === 'player') setJoinRound((n) => n + 1);
  };

  const showTabs = () => {
    setShowRemembered(false);
    selectTab(firstTab);
  };

  const forget = (id: string) => {
    const next = forgetRemembered(id, hostMode);
    setLists(next);
    if (next.players.length + next.gms.length === 0) setShowRemembered(false);
  };

  const spectate = () => {
    const code = normaliseSessionCode(drafts.spectate);
    if (code) void navigate(spectatorAddress(code));
  };

  let panel;
  if (showRemembered) {
    panel = (
      <RememberedSessions
        lists={lists}
        busy={busy}
        error={error}
        onRejoin={(entry) => void navigate(rejoinPlayer(entry))}
        onResume={(entry) => void enter(() => resumeGm(entry))}
        onForget={forget}
        onAddAnother={showTabs}
      />
    );
  } else {
    panel = (
      <section className="landing-panel">
        <div className="landing-tabs" role="tablist">
          {(hostMode ? HOST_TABS : ALL_TABS).map(([id, label, title]) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              className={tab === id ? 'landing-tab selected' : 'landing-tab'}
              title={title}
              onClick={() => selectTab(id)}
            >
              {label}
            </button>
          ))}
        </div>
        <ErrorBox error={error} />
        {tab === 'player' && (
          <PlayerJoin
            key={joinRound}
            draft={drafts.player}
            onChange={setDraft('player')}
            loadCharacters={fetchPlayerCharacters}
            onPlay={(playerName, character) => void navigate(playCharacter(drafts.player.code, playerName, character))}
          />
        )}
        {tab === 'dm' && (
          <GmLoginForm
            draft={drafts.gm}
            onChange={setDraft('gm')}
            busy={busy}
            onSubmit={() => void enter(() => loginAsGm(drafts.gm.code, drafts.gm.password))}
          />
        )}
        {tab === 'create' && (
          <NewSessionForm
            draft={drafts.create}
            onChange={setDraft('create')}
            busy={busy}
            onSubmit={() => void enter(() => createAsGm(drafts.create.name, drafts.create.password))}
          />
        )}
        {tab === 'spectate' && <SpectateForm code={drafts.spectate} onChange={setDraft('spectate')} onSubmit={spectate} />}
        {hasRemembered && (
          <button
            type="button"
            className="landing-link"
            onClick={() => {
              setError('');
              setShowRemembered(true);
            }}
          >
            ← Back to remembered sessions
          </button>
        )}
      </section>
    );
  }

  return (
    <main className="landing" data-view="landing">
      <div className="landing-column">
        <img className="landing-icon" src="/icons/icon-192.png" alt="" width={64} height={64} />
        <h1 className="landing-title">Wyrmhold</h1>
        <p className="landing-tagline">Self-hosted virtual tabletop for 5e TTRPGs</p>
        {panel}
        <Attribution />
      </div>
    </main>
  );
}
