// Join as Player: step 1 (name and code), then step 2 (pick a character).
import { useRef, useState } from 'react';
import type { CreatureRecord } from '../../rules/creature';
import type { CharacterSummary } from '../characters';
import { CharacterStep } from './CharacterStep';
import { JoinForm, type JoinDraft } from './JoinForm';

export interface PlayerJoinProps {
  draft: JoinDraft;
  onChange: (draft: JoinDraft) => void;
  /** The player's characters, or null when the request failed. */
  loadCharacters: (playerName: string) => Promise<CharacterSummary[] | null>;
  onPlay: (playerName: string, character: CharacterSummary) => void;
}

interface CharacterList {
  characters: CharacterSummary[] | null;
  creating: boolean;
  selectedId?: number | string;
}

export function PlayerJoin({ draft, onChange, loadCharacters, onPlay }: PlayerJoinProps) {
  const [step, setStep] = useState<1 | 2>(1);
  const [list, setList] = useState<CharacterList>({ characters: null, creating: false });
  // Counts character requests so an answer that arrives after the user went back is dropped.
  const requestRef = useRef(0);
  const playerName = draft.name.trim();

  // Entering step 2 asks for the player's characters; none (or a failure) opens the creation box.
  const enterCharacterStep = () => {
    const request = ++requestRef.current;
    setStep(2);
    setList({ characters: null, creating: false });
    void loadCharacters(playerName).then((characters) => {
      if (request !== requestRef.current) return;
      setList({ characters: characters ?? [], creating: !characters || characters.length === 0 });
    });
  };

  // A new character: back to the list, reloaded, with it selected.
  const created = (record: CreatureRecord) => {
    const request = ++requestRef.current;
    setList({ characters: null, creating: false, selectedId: record.id });
    void loadCharacters(playerName).then((characters) => {
      if (request !== requestRef.current) return;
      setList({ characters: characters ?? [], creating: false, selectedId: record.id });
    });
  };

  const backToStepOne = () => {
    requestRef.current++;
    setStep(1);
  };

  if (step === 1) return <JoinForm draft={draft} onChange={onChange} onNext={enterCharacterStep} />;
  return (
    <CharacterStep
      playerName={playerName}
      characters={list.characters}
      creating={list.creating}
      selectedId={list.selectedId}
      onCreated={created}
      onPlay={(character) => onPlay(playerName, character)}
      onCreate={(creating) => setList((current) => ({ ...current, creating }))}
      onBack={backToStepOne}
    />
  );
}
