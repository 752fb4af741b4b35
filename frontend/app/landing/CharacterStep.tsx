// Join as Player, step 2: the player's characters, or the creature editor form when there are none.
import { lazy, Suspense } from 'react';
import { CustomClassesProvider } from '../../plugins/CustomClassesProvider';
import type { CreatureRecord } from '../../rules/creature';
import type { CharacterSummary } from '../characters';
import { portrait } from './fields';

// The form is large and only a new player needs it: its own chunk.
const CreatureForm = lazy(() => import('../../creatures/CreatureForm'));

export interface CharacterStepProps {
  playerName: string;
  /** The characters, or null while they load. */
  characters: CharacterSummary[] | null;
  creating: boolean;
  /** The character just created, shown selected. */
  selectedId?: number | string;
  onPlay: (character: CharacterSummary) => void;
  onCreated: (record: CreatureRecord) => void;
  onCreate: (creating: boolean) => void;
  onBack: () => void;
}

export function CharacterStep({ playerName, characters, creating, selectedId, onPlay, onCreated, onCreate, onBack }: CharacterStepProps) {
  return (
    <div className="landing-form">
      <h3 className="landing-step-title">Choose Your Character</h3>
      <p className="landing-muted">{playerName}</p>
      {characters === null ? (
        <p className="landing-muted">Loading characters...</p>
      ) : creating ? (
        <div className="landing-create-box">
          {/* A new character may take one of the DM's custom classes. */}
          <CustomClassesProvider />
          <Suspense fallback={<p className="landing-muted">Loading the character form...</p>}>
            <CreatureForm
              isPlayerCharacter
              extraFields={{ is_player_character: 'true', player_owner: playerName }}
              submitLabel="Create Character"
              onSave={onCreated}
              onCancel={() => (characters.length > 0 ? onCreate(false) : onBack())}
            />
          </Suspense>
        </div>
      ) : (
        <>
          {characters.map((character) => (
            <div
              className={String(character.id) === String(selectedId) ? 'landing-row landing-row-selected' : 'landing-row'}
              aria-current={String(character.id) === String(selectedId) ? 'true' : undefined}
              key={character.id}
            >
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
