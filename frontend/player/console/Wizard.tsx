// The join wizard: who is playing, then which of their characters (or a new
// one made with the creature editor form). Completing it hands the setup on.
import { lazy, Suspense, useEffect, useRef, useState, type FormEvent } from 'react';
import { fetchPlayerCharacters, type CharacterSummary } from '../../app/characters';
import { portrait } from '../../app/landing/fields';
import { CustomClassesProvider } from '../../plugins/CustomClassesProvider';
import type { CreatureRecord } from '../../rules/creature';
import { setupFromCharacter, type PlayerSetup } from './setup';

// The form is large and only a new character needs it.
const CreatureForm = lazy(() => import('../../creatures/CreatureForm'));

type Step = 'name' | 'pick' | 'create';

export interface JoinWizardProps {
  code: string;
  /** Prefilled from the setup this device stored. */
  initialName: string;
  onDone: (setup: Omit<PlayerSetup, 'ready'>) => void;
  /** The character list request, replaceable for a test bed. */
  loadCharacters?: (name: string) => Promise<CharacterSummary[] | null>;
}

export function JoinWizard({ code, initialName, onDone, loadCharacters = fetchPlayerCharacters }: JoinWizardProps) {
  const [step, setStep] = useState<Step>('name');
  const [typed, setTyped] = useState(initialName);
  const [name, setName] = useState('');
  const [error, setError] = useState('');
  const [characters, setCharacters] = useState<CharacterSummary[] | null>(null);
  // An answer for a name the player has since changed is dropped.
  const request = useRef(0);

  useEffect(() => () => void request.current++, []);

  const submitName = (e: FormEvent) => {
    e.preventDefault();
    const trimmed = typed.trim();
    if (trimmed === '') {
      setError('Please enter your player name.');
      return;
    }
    setError('');
    setName(trimmed);
    setCharacters(null);
    setStep('pick');
    const ticket = ++request.current;
    void loadCharacters(trimmed).then((list) => {
      if (ticket !== request.current) return;
      setCharacters(list ?? []);
      if (!list || list.length === 0) setStep('create');
    });
  };

  const changeName = () => {
    request.current++;
    setStep('name');
  };

  const created = (record: CreatureRecord) =>
    onDone(setupFromCharacter(name, { id: record.id ?? '', hit_points: record.hit_points, size: record.size }));

  const backFromForm = () => ((characters?.length ?? 0) > 0 ? setStep('pick') : changeName());

  return (
    <div className="pc-wizard" data-view="play">
      <p className="pc-wizard-session">
        Joining session <span className="pc-code">{code}</span>
      </p>
      <div className={step === 'create' ? 'pc-card pc-card-wide' : 'pc-card'}>
        {step === 'name' && (
          <form className="pc-form" onSubmit={submitName} noValidate>
            <h2>Who&apos;s playing?</h2>
            <p className="pc-hint">Use the same name every session — your characters are saved against this name so you can pick one up again next time.</p>
            <label className="pc-field">
              <span>Your Name</span>
              <input
                className="ui-input"
                value={typed}
                onChange={(e) => setTyped(e.target.value)}
                placeholder="Thorin Oakenshield"
                autoComplete="nickname"
                autoFocus
              />
            </label>
            {error && (
              <p className="pc-error" role="alert">
                {error}
              </p>
            )}
            <button type="submit" className="ui-button ui-button-primary pc-wide-button">
              Next →
            </button>
          </form>
        )}
        {step === 'pick' && (
          <div className="pc-form">
            <h2>Choose Your Character</h2>
            <p className="pc-hint pc-centre">{name}</p>
            {characters === null ? (
              <p className="pc-hint pc-centre">Loading characters...</p>
            ) : (
              <ul className="pc-characters">
                {characters.map((c) => (
                  <li key={c.id} className="pc-character">
                    <img className="pc-portrait" src={portrait(c.image_path)} alt="" />
                    <div className="pc-character-text">
                      <div className="pc-character-name">{c.name}</div>
                      <div className="pc-character-sub">
                        {c.creature_type || 'Humanoid'} • HP {c.hit_points} • AC {c.armor_class}
                      </div>
                    </div>
                    <button type="button" className="ui-button ui-button-primary" onClick={() => onDone(setupFromCharacter(name, c))}>
                      Play →
                    </button>
                  </li>
                ))}
              </ul>
            )}
            <button type="button" className="ui-button pc-wide-button" onClick={() => setStep('create')}>
              + Create New Character
            </button>
            <button type="button" className="pc-link-button" onClick={changeName}>
              ← Change name
            </button>
          </div>
        )}
        {step === 'create' && (
          <div className="pc-form">
            <button type="button" className="pc-link-button pc-back" onClick={backFromForm}>
              {(characters?.length ?? 0) > 0 ? '← Back to Characters' : '← Change name'}
            </button>
            <div className="pc-create-box">
              {/* A new character may take one of the DM's custom classes. */}
              <CustomClassesProvider />
              <Suspense fallback={<p className="pc-hint pc-centre">Loading the character form...</p>}>
                <CreatureForm
                  isPlayerCharacter
                  extraFields={{ is_player_character: 'true', player_owner: name }}
                  submitLabel="Enter the Adventure"
                  onSave={created}
                  onCancel={backFromForm}
                />
              </Suspense>
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
