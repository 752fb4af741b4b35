// The dice roller panel of the DM and player consoles.

import { useState } from 'react';
import {
  COUNT_RANGE,
  DEFAULT_ROLLER_DIE,
  DIE_BUTTONS,
  MODIFIER_HINT,
  parseRollCount,
  parseRollModifier,
  rollButtonLabel,
  rollerRequest,
  type RollRequest,
  type RollerDie,
} from '../dice';

export interface DiceRollerProps {
  /** Sends `roll_dice`; see `diceSocketBindings`. */
  emitRoll(request: RollRequest): void;
}

const GOLD = '#c9a84c';

export function DiceRoller({ emitRoll }: DiceRollerProps) {
  const [countText, setCountText] = useState('1');
  const [modifierText, setModifierText] = useState('0');
  const [selected, setSelected] = useState<RollerDie>(DEFAULT_ROLLER_DIE);
  const roll = (die: RollerDie) => emitRoll(rollerRequest(die, countText, modifierText));

  return (
    <div className="dice-roller" style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
      <div style={{ display: 'flex', gap: 4 }}>
        {DIE_BUTTONS.map(({ die, glyph }) => (
          <button key={die} type="button" onClick={() => roll(die)} title={`Roll ${die}`}
            style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', minWidth: 40 }}>
            <span aria-hidden="true" style={{ fontSize: 20 }}>{glyph}</span>
            <span>{die}</span>
          </button>
        ))}
      </div>
      <div style={{ display: 'flex', gap: 8, alignItems: 'center' }}>
        <label>
          Count:{' '}
          <input type="number" min={COUNT_RANGE.min} max={COUNT_RANGE.max} value={countText} style={{ width: 48 }}
            onChange={(e) => setCountText(e.target.value)}
            onBlur={() => setCountText(String(parseRollCount(countText)))} />
        </label>
        <label>
          Mod:{' '}
          <input type="number" min={MODIFIER_HINT.min} max={MODIFIER_HINT.max} value={modifierText} style={{ width: 48 }}
            onChange={(e) => setModifierText(e.target.value)}
            onBlur={() => setModifierText(String(parseRollModifier(modifierText)))} />
        </label>
        <button type="button" onClick={() => roll(selected)}>
          {rollButtonLabel(parseRollCount(countText), selected, parseRollModifier(modifierText))}
        </button>
      </div>
      <div style={{ display: 'flex', gap: 4 }} role="radiogroup" aria-label="Die for the Roll button">
        {DIE_BUTTONS.map(({ die }) => (
          <button key={die} type="button" role="radio" aria-checked={die === selected} onClick={() => setSelected(die)}
            style={{
              borderRadius: 12, padding: '2px 8px',
              background: die === selected ? GOLD : 'transparent',
              color: die === selected ? '#1a1a2e' : '#e2e8f0',
              border: `1px solid ${GOLD}`,
            }}>
            {die}
          </button>
        ))}
      </div>
    </div>
  );
}
