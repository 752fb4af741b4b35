// The player's own tools over the map: the quick controls above the dice
// button, their panels and dialogs, and the notices the DM sends.
import { lazy, Suspense, useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { SessionViewState } from '../../map/model/reducers';
import type { DiceRollResult } from '../../protocol/records';
import type { SpellEntry } from '../../rules/creature';
import type { RollRequest } from '../../rules/dice';
import { DiceRoller } from '../../rules/ui/DiceRoller';
import { DiceToasts } from '../../rules/ui/DiceToasts';
import { useSlice } from '../../ui/useSlice';
import { usePlayerConsole } from '../console/context';
import { LightGlyph, LightMenu } from './LightMenu';
import { NotesDialog } from './NotesDialog';
import { ConcentrationDialog, HandoutDialog, TreasureToast, Whispers } from './Notices';
import { concentrationRoll, createNotices } from './notices';
import {
  availableQuickControls,
  droppedOrder,
  orderQuickControls,
  QUICK_CONTROL_TITLES,
  readQuickControlOrder,
  writeQuickControlOrder,
  type QuickControlId,
} from './quick-controls';
import { QuickReference } from './QuickReference';
import { spellDialogTitle, spellTypeLabel } from './quickref';
import { ToolDialog } from './ToolDialog';
import { useControlDrag } from './useControlDrag';
import { useLightSource } from './useLightSource';
import './tools.css';

// The rules views and the character dialog open on a tap: a phone fetches them then, not with the map.
const ActionsReference = lazy(() => import('../../creatures/statblock').then((m) => ({ default: m.ActionsReference })));
const SpellCard = lazy(() => import('../../creatures/statblock').then((m) => ({ default: m.SpellCard })));
const CharacterDialog = lazy(() => import('./CharacterDialog').then((m) => ({ default: m.CharacterDialog })));

type Open = 'actions' | 'character' | 'notes' | null;

const ICONS: Readonly<Record<Exclude<QuickControlId, 'light'>, ReactNode>> = {
  actions: '⚔',
  character: '👤',
  quickref: '📋',
  notes: '📝',
};

function browserStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function PlayerTools() {
  const { session, ownTokenId: ownTokenStore, characterId, character: characterStore, setCharacter, saveCharacter } = usePlayerConsole();
  const ownTokenId = useSlice(ownTokenStore, (id) => id);
  const character = useSlice(characterStore, (c) => c);
  const selectToken = useCallback(
    (s: SessionViewState) => (ownTokenId === null ? undefined : s.tokens.find((t) => t.id === ownTokenId)),
    [ownTokenId],
  );
  const token = useSlice(session.store, selectToken);

  const [notices] = useState(() => createNotices({ effects: session.effects, ownTokenId: ownTokenStore, characterId }));
  // Before paint: whispers that waited for the join arrive right after it.
  useLayoutEffect(() => notices.listen(), [notices]);
  const concentration = useSlice(notices.concentration, (c) => c);

  const light = useLightSource(session.commands, ownTokenId, token, character, characterId !== null);

  const [open, setOpen] = useState<Open>(null);
  const [quickRefOpen, setQuickRefOpen] = useState(false);
  const [lightMenuOpen, setLightMenuOpen] = useState(false);
  const [diceOpen, setDiceOpen] = useState(false);
  const [spell, setSpell] = useState<SpellEntry | null>(null);
  const lightAnchor = useRef<HTMLDivElement>(null);
  const diceAnchor = useRef<HTMLButtonElement>(null);

  const roll = useCallback((request: RollRequest) => void session.commands.request('roll_dice', request), [session]);
  const onDiceRolled = useCallback(
    (handler: (result: DiceRollResult) => void) => session.effects.on('dice_rolled', (r) => r && handler(r)),
    [session],
  );

  // The controls offered now, in the player's order.
  const [stored, setStored] = useState(() => readQuickControlOrder(browserStorage()));
  const available = availableQuickControls({
    characterLoaded: character !== null,
    ownTokenKnown: ownTokenId !== null,
    lightOptionCount: light.options.length,
  });
  const controls = orderQuickControls(available, stored);
  const { drag, props: dragProps } = useControlDrag((dragged, target) => {
    const next = droppedOrder(controls, dragged, target);
    if (!next) return;
    setStored(next);
    writeQuickControlOrder(browserStorage(), next);
  });

  // A panel whose control went away closes with it.
  const characterLoaded = character !== null;
  const showQuickRef = quickRefOpen && characterLoaded;
  const showLightMenu = lightMenuOpen && controls.includes('light');

  const press = (id: QuickControlId) => {
    if (id === 'quickref') {
      // The two panels share the lower left; on a phone one would hide the other.
      setQuickRefOpen(!showQuickRef);
      if (!showQuickRef) setDiceOpen(false);
    } else if (id === 'light') setLightMenuOpen((v) => !v);
    else setOpen(id);
  };
  const pressed = (id: QuickControlId) => (id === 'quickref' ? showQuickRef : id === 'light' ? showLightMenu : open === id);

  return (
    <div className="pt-tools">
      {controls.length > 0 && (
        <div className="pt-controls" role="toolbar" aria-label="Quick controls">
          {controls.map((id) => (
            <div
              key={id}
              ref={id === 'light' ? lightAnchor : undefined}
              className={`pt-control-slot${drag?.id === id ? ' pt-dragging' : ''}${drag?.over === id ? ' pt-drop-target' : ''}`}
              title="Drag to reorder"
              {...dragProps(id)}
            >
              <button
                type="button"
                className={`pt-control${pressed(id) ? ' pt-active' : ''}`}
                aria-label={QUICK_CONTROL_TITLES[id]}
                title={QUICK_CONTROL_TITLES[id]}
                aria-pressed={id === 'quickref' || id === 'light' ? pressed(id) : undefined}
                onClick={() => press(id)}
              >
                {id === 'light' ? <LightGlyph option={light.selected} /> : <span aria-hidden="true">{ICONS[id]}</span>}
              </button>
            </div>
          ))}
          {/* Opens from the row's left edge, so it stays on a phone's screen wherever the light control sits. */}
          {showLightMenu && <LightMenu light={light} anchor={lightAnchor} onClose={() => setLightMenuOpen(false)} />}
        </div>
      )}

      <button
        ref={diceAnchor}
        type="button"
        className={`pt-dice-button${diceOpen ? ' pt-active' : ''}`}
        aria-label="Dice Roller"
        title="Dice Roller"
        aria-pressed={diceOpen}
        onClick={() => {
          setDiceOpen(!diceOpen);
          if (!diceOpen) setQuickRefOpen(false);
        }}
      >
        <span aria-hidden="true">🎲</span>
      </button>
      {diceOpen && (
        <div className="pt-dice-panel" role="dialog" aria-label="Dice Roller">
          <div className="pt-dialog-head">
            <h2 className="pt-dialog-title">Dice Roller</h2>
            <button type="button" className="pt-icon-button" aria-label="Close" title="Close" onClick={() => setDiceOpen(false)}>
              ✕
            </button>
          </div>
          <DiceRoller emitRoll={roll} />
        </div>
      )}
      {/* Above the dialogs too: a concentration save is rolled from one and its result must show. */}
      {createPortal(
        <div className="pt-dice-toasts">
          <DiceToasts onDiceRolled={onDiceRolled} />
        </div>,
        document.body,
      )}

      {showQuickRef && character && (
        <QuickReference
          character={character}
          token={token}
          ownTokenId={ownTokenId}
          onClose={() => setQuickRefOpen(false)}
          onOpenSpell={setSpell}
        />
      )}

      {/* On a phone the two would meet: the treasure notice first, the whispers under it at the right. */}
      <div className="pt-top-notices">
        <TreasureToast notices={notices} />
        <Whispers notices={notices} />
      </div>
      <HandoutDialog notices={notices} />

      <Suspense fallback={null}>
        {open === 'actions' && <ActionsReference onClose={() => setOpen(null)} />}
        {open === 'notes' && character && (
          <NotesDialog
            character={character}
            onClose={() => setOpen(null)}
            onSave={(notes) => void saveCharacter({ player_notes: notes }, 'Notes save failed')}
          />
        )}
        {open === 'character' && character && (
          <CharacterDialog
            character={character}
            onRoll={roll}
            onClose={() => setOpen(null)}
            onSaved={(record) => {
              setCharacter(record);
              setOpen(null);
              if (ownTokenId !== null && typeof record.id === 'number') {
                session.commands.request('update_player_token_from_creature', { tokenId: ownTokenId, creatureId: record.id });
              }
            }}
          />
        )}
        {spell && (
          <ToolDialog title={spellDialogTitle(spell)} className="pt-spell-dialog" onClose={() => setSpell(null)}>
            <SpellCard spell={spell} typeLabel={spellTypeLabel(spell).label} typeColor={spellTypeLabel(spell).color} darkTheme />
          </ToolDialog>
        )}
      </Suspense>
      {concentration && character && (
        <ConcentrationDialog
          check={concentration}
          onRoll={() => roll(concentrationRoll(concentration))}
          onKeep={notices.closeConcentration}
          onClose={notices.closeConcentration}
          onDrop={() => {
            notices.closeConcentration();
            void saveCharacter({ concentrating_on: '' }, 'Quick ref save failed');
          }}
        />
      )}
    </div>
  );
}
