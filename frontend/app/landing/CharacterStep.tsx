// Join as Player, step 2: the player's characters, or the creation box when there are none.
import type { CharacterSummary } from '../characters';
import { portrait } from './fields';

export interface CharacterStepProps {
  playerName: string;
  /** The characters, or null while they load. */
  characters: CharacterSummary[] | null;
  creating: boolean;
  onPlay: (character: CharacterSummary) => void;
  onCreate: (creating: boolean) => void;
  onBack: () => void;
}

export function CharacterStep({ playerName, characters, creating, onPlay, onCreate, onBack }: CharacterStepProps) {
  return (
    <div className="landing-form">
      <h3 className="landing-step-title">Choose Your Character</h3>
      <p className="landing-muted">{playerName}</p>
      {characters === null ? (
        <p className="landing-muted">Loading characters...</p>
      ) : creating ? (
        <div className="landing-create-box">
          <p className="landing-muted">The character form is not part of this build yet, so a new character cannot be created here.</p>
          <button type="button" className="landing-secondary" onClick={() => (characters.length > 0 ? onCreate(false) : onBack())}>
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
              <button type="button" className="landing-action" onClick={() => onPlay(character)}>
                Play →
              </button>
            </div>
          ))}
          <button type="button" className="landing-secondary" onClick={() => onCreate(true)}>
            + Create New Character
          </button>
          <button type="button" className="landing-secondary" onClick={onBack}>
            ← Back
          </button>
        </>
      )}
    </div>
  );
}
