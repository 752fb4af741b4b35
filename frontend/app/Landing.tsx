import { useRef, useState, type FormEvent, type ReactNode } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { createSession, getSession, normaliseSessionCode, verifyDm } from '../protocol/http';
import { fetchPlayerCharacters, type CharacterSummary } from './characters';
import {
  forgetEntry,
  gmEntries,
  loadKnownSessions,
  playerEntries,
  rememberEntry,
  saveKnownSessions,
  type GmEntry,
  type NewEntry,
  type PlayerEntry,
} from './knownSessions';
import { handOverDmPassword, localStore, resolveHostMode, tabStore } from './storage';
import './landing.css';

type Tab = 'player' | 'dm' | 'create' | 'spectate';

const DEFAULT_PORTRAIT = '/uploads/creatures/default_player.png';
const portrait = (imagePath: string | null | undefined) => (imagePath ? `/uploads/${imagePath}` : DEFAULT_PORTRAIT);

const MSG_INVALID = 'Invalid code or password';
const MSG_STALE_GM = 'GM password no longer works for this session — log in again to refresh it.';
const MSG_CONNECTION = 'Connection failed';
const MSG_CREATE_FAILED = 'Failed to create session';

function initialLists(hostMode: boolean) {
  const list = loadKnownSessions(localStore());
  return { players: hostMode ? [] : playerEntries(list), gms: gmEntries(list) };
}

/** Stores the entry in the device's list, stamped as used now. */
function remember(entry: NewEntry) {
  const store = localStore();
  saveKnownSessions(store, rememberEntry(loadKnownSessions(store), entry, Date.now()));
}

export function Landing() {
  const navigate = useNavigate();
  const { search } = useLocation();
  // Decided once when the page opens.
  const [hostMode] = useState(() => resolveHostMode(search, tabStore()));
  const firstTab: Tab = hostMode ? 'dm' : 'player';
  const [lists, setLists] = useState(() => initialLists(hostMode));
  const hasRemembered = lists.players.length + lists.gms.length > 0;
  const [showRemembered, setShowRemembered] = useState(hasRemembered);
  const [tab, setTab] = useState<Tab>(firstTab);
  const [step, setStep] = useState<1 | 2>(1);
  const [playerName, setPlayerName] = useState('');
  const [playerCode, setPlayerCode] = useState('');
  const [gmCode, setGmCode] = useState('');
  const [gmPass, setGmPass] = useState('');
  const [newName, setNewName] = useState('');
  const [newPass, setNewPass] = useState('');
  const [spectateCode, setSpectateCode] = useState('');
  const [characters, setCharacters] = useState<CharacterSummary[]>([]);
  const [loadingCharacters, setLoadingCharacters] = useState(false);
  const [creating, setCreating] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const openDm = (code: string, pass: string) => {
    handOverDmPassword(tabStore(), code, pass);
    navigate(`/dm?code=${code}`);
  };

  const openPlayer = (code: string, name: string, creatureId: number | string) => {
    navigate(`/play?code=${code}&name=${encodeURIComponent(name)}&creatureId=${creatureId}`);
  };

  const showTabs = () => {
    setError('');
    setTab(firstTab);
    setStep(1);
    setShowRemembered(false);
  };

  const forget = (id: string) => {
    const store = localStore();
    const list = forgetEntry(loadKnownSessions(store), id);
    saveKnownSessions(store, list);
    const next = initialLists(hostMode);
    setLists(next);
    if (next.players.length + next.gms.length === 0) setShowRemembered(false);
  };

  const rejoin = (entry: PlayerEntry) => {
    remember({
      type: 'player',
      code: entry.code,
      playerName: entry.playerName,
      creatureId: entry.creatureId,
      creatureName: entry.creatureName,
      creatureImagePath: entry.creatureImagePath,
    });
    openPlayer(encodeURIComponent(entry.code), entry.playerName, entry.creatureId);
  };

  const resume = async (entry: GmEntry) => {
    setError('');
    setBusy(true);
    try {
      const result = await verifyDm(entry.code, entry.pass);
      if (!result.ok) {
        setError(MSG_CONNECTION);
        return;
      }
      if (!result.data) {
        setError(MSG_STALE_GM);
        return;
      }
      remember({ type: 'gm', code: entry.code, pass: entry.pass, sessionName: entry.sessionName });
      openDm(entry.code, entry.pass);
    } finally {
      setBusy(false);
    }
  };

  const gmLogin = async (event: FormEvent) => {
    event.preventDefault();
    const code = normaliseSessionCode(gmCode);
    setError('');
    setBusy(true);
    try {
      const result = await verifyDm(code, gmPass);
      if (!result.ok) {
        setError(MSG_CONNECTION);
        return;
      }
      if (!result.data) {
        setError(MSG_INVALID);
        return;
      }
      const session = await getSession(code);
      remember({ type: 'gm', code, pass: gmPass, sessionName: session.ok ? session.data.name : null });
      openDm(code, gmPass);
    } finally {
      setBusy(false);
    }
  };

  const create = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    setBusy(true);
    try {
      const result = await createSession({ name: newName, dmPassword: newPass });
      if (!result.ok) {
        setError(result.kind === 'http' && result.error !== `HTTP ${result.status}` ? result.error : MSG_CREATE_FAILED);
        return;
      }
      const code = result.data.session_code;
      remember({ type: 'gm', code, pass: newPass, sessionName: result.data.name || newName });
      openDm(code, newPass);
    } finally {
      setBusy(false);
    }
  };

  const spectate = (event: FormEvent) => {
    event.preventDefault();
    const code = normaliseSessionCode(spectateCode);
    if (code) navigate(`/spectate?code=${code}`);
  };

  const nextStep = (event: FormEvent) => {
    event.preventDefault();
    if (playerName.trim() && playerCode.trim()) enterCharacterStep(playerName.trim());
  };

  const trimmedName = playerName.trim();
  // Counts character requests so an answer that arrives after the user went back is dropped.
  const requestRef = useRef(0);

  // Entering step 2 asks for the player's characters; none (or a failure) opens the creation form.
  const enterCharacterStep = (name: string) => {
    const request = ++requestRef.current;
    setStep(2);
    setLoadingCharacters(true);
    setCreating(false);
    void fetchPlayerCharacters(name).then((list) => {
      if (request !== requestRef.current) return;
      setCharacters(list ?? []);
      setCreating(!list || list.length === 0);
      setLoadingCharacters(false);
    });
  };

  const backToStepOne = () => {
    requestRef.current++;
    setStep(1);
  };

  const play = (character: CharacterSummary) => {
    const code = normaliseSessionCode(playerCode);
    remember({
      type: 'player',
      code,
      playerName: trimmedName,
      creatureId: character.id,
      creatureName: character.name,
      creatureImagePath: character.image_path ?? null,
    });
    openPlayer(code, trimmedName, character.id);
  };

  const selectTab = (next: Tab) => {
    setTab(next);
    setError('');
    if (next === 'player') backToStepOne();
  };

  const errorBox = error ? (
    <div className="landing-error" role="alert">
      {error}
    </div>
  ) : null;

  let panel: ReactNode;
  if (showRemembered) {
    panel = (
      <section className="landing-panel" aria-label="Remembered sessions">
        <h2>Welcome Back</h2>
        <p className="landing-muted">Pick a session to rejoin, or add a new one.</p>
        {errorBox}
        {lists.players.length > 0 && (
          <div className="landing-group">
            <h3>Player Characters</h3>
            {lists.players.map((entry) => (
              <div className="landing-row" key={entry.id}>
                <img className="landing-portrait" src={portrait(entry.creatureImagePath)} alt="" />
                <div className="landing-row-text">
                  <div className="landing-row-title">{entry.creatureName || entry.playerName}</div>
                  <div className="landing-row-sub">
                    {entry.playerName} • Session {entry.code}
                  </div>
                </div>
                <button type="button" className="landing-action" disabled={busy} onClick={() => rejoin(entry)}>
                  {busy ? '…' : 'Play →'}
                </button>
                <button type="button" className="landing-forget" title="Forget this session" onClick={() => forget(entry.id)}>
                  Forget
                </button>
              </div>
            ))}
          </div>
        )}
        {lists.gms.length > 0 && (
          <div className="landing-group">
            <h3>GM Logins</h3>
            {lists.gms.map((entry) => (
              <div className="landing-row" key={entry.id}>
                <span className="landing-portrait landing-die" aria-hidden="true">
                  🎲
                </span>
                <div className="landing-row-text">
                  <div className="landing-row-title">{entry.sessionName || `Session ${entry.code}`}</div>
                  <div className="landing-row-sub">GM • {entry.code}</div>
                </div>
                <button type="button" className="landing-action" disabled={busy} onClick={() => void resume(entry)}>
                  {busy ? '…' : 'Resume →'}
                </button>
                <button type="button" className="landing-forget" title="Forget this session" onClick={() => forget(entry.id)}>
                  Forget
                </button>
              </div>
            ))}
          </div>
        )}
        <button type="button" className="landing-secondary" onClick={showTabs}>
          + Add Another Session
        </button>
      </section>
    );
  } else {
    const tabs: Array<[Tab, string, string?]> = hostMode
      ? [
          ['dm', 'GM Login'],
          ['create', 'New Session'],
        ]
      : [
          ['player', 'Join as Player'],
          ['dm', 'GM Login'],
          ['create', 'New Session'],
          ['spectate', '📺 Spectate', 'Audience-facing TV view'],
        ];
    panel = (
      <section className="landing-panel">
        <div className="landing-tabs" role="tablist">
          {tabs.map(([id, label, title]) => (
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
        {errorBox}
        {tab === 'player' && step === 1 && (
          <form className="landing-form" onSubmit={nextStep}>
            <Field label="Your Name">
              <input value={playerName} onChange={(e) => setPlayerName(e.target.value)} placeholder="Thorin Oakenshield" required />
            </Field>
            <Field label="Session Code">
              <CodeInput value={playerCode} onChange={setPlayerCode} maxLength={10} />
            </Field>
            <button type="submit" className="landing-primary">
              Next →
            </button>
          </form>
        )}
        {tab === 'player' && step === 2 && (
          <div className="landing-form">
            <h3 className="landing-step-title">Choose Your Character</h3>
            <p className="landing-muted">{trimmedName}</p>
            {loadingCharacters ? (
              <p className="landing-muted">Loading characters...</p>
            ) : creating ? (
              <div className="landing-create-box">
                <p className="landing-muted">
                  The character form is not part of this build yet, so a new character cannot be created here.
                </p>
                <button
                  type="button"
                  className="landing-secondary"
                  onClick={() => (characters.length > 0 ? setCreating(false) : backToStepOne())}
                >
                  {characters.length > 0 ? '← Back to Characters' : '← Back'}
                </button>
              </div>
            ) : (
              <>
                {characters.map((character) => (
                  <div className="landing-row" key={character.id}>
                    <img className="landing-portrait" src={portrait(character.image_path)} alt="" />
                    <div className="landing-row-text">
                      <div className="landing-row-title">{character.name}</div>
                      <div className="landing-row-sub">
                        {character.creature_type} • HP {character.hit_points} • AC {character.armor_class}
                      </div>
                    </div>
                    <button type="button" className="landing-action" onClick={() => play(character)}>
                      Play →
                    </button>
                  </div>
                ))}
                <button type="button" className="landing-secondary" onClick={() => setCreating(true)}>
                  + Create New Character
                </button>
                <button type="button" className="landing-secondary" onClick={backToStepOne}>
                  ← Back
                </button>
              </>
            )}
          </div>
        )}
        {tab === 'dm' && (
          <form className="landing-form" onSubmit={(e) => void gmLogin(e)}>
            <Field label="Session Code">
              <CodeInput value={gmCode} onChange={setGmCode} maxLength={10} />
            </Field>
            <Field label="GM Password">
              <input type="password" value={gmPass} onChange={(e) => setGmPass(e.target.value)} placeholder="••••••••" required />
            </Field>
            <button type="submit" className="landing-primary" disabled={busy}>
              {busy ? 'Verifying...' : 'Enter as Game Master'}
            </button>
          </form>
        )}
        {tab === 'create' && (
          <form className="landing-form" onSubmit={(e) => void create(e)}>
            <Field label="Session Name">
              <input value={newName} onChange={(e) => setNewName(e.target.value)} placeholder="The Lost Mines of Phandelver" required />
            </Field>
            <Field label="GM Password">
              <input
                type="password"
                value={newPass}
                onChange={(e) => setNewPass(e.target.value)}
                placeholder="Choose a strong password"
                minLength={4}
                required
              />
            </Field>
            <button type="submit" className="landing-primary" disabled={busy}>
              {busy ? 'Creating...' : 'Create Session'}
            </button>
          </form>
        )}
        {tab === 'spectate' && (
          <form className="landing-form" onSubmit={spectate}>
            <p className="landing-muted">
              Read-only audience view for a TV at the table. Combines the line-of-sight of every player on the current map and follows
              whichever map the GM is showing. No password, no controls — just the map.
            </p>
            <Field label="Session Code">
              <CodeInput value={spectateCode} onChange={setSpectateCode} maxLength={12} />
            </Field>
            <button type="submit" className="landing-primary">
              Open Spectator View
            </button>
          </form>
        )}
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
      </div>
    </main>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="landing-field">
      <span>{label}</span>
      {children}
    </label>
  );
}

function CodeInput({ value, onChange, maxLength }: { value: string; onChange: (value: string) => void; maxLength: number }) {
  return (
    <input
      className="landing-code"
      value={value}
      onChange={(e) => onChange(e.target.value.toUpperCase())}
      placeholder="ABC123"
      maxLength={maxLength}
      autoCapitalize="characters"
      autoComplete="off"
      spellCheck={false}
      required
    />
  );
}
