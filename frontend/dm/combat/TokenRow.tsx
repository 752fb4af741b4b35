// One token's card in the Tokens tab: picture, name and size, the row's
// buttons, and (unless collapsed) hit points, temporary hit points, the typed
// change, initiative, conditions, size, nickname and condition chips.
import { memo, useRef, useState, type DragEvent } from 'react';
import { TOKEN_SIZES, TOKEN_SIZE_TABLE, type TokenRecord } from '../../map/model/records';
import { signed } from '../../rules/derive';
import type { Session } from '../../session';
import { Popover } from '../../ui';
import { addTokenToCombat } from './actions';
import { HpEntry } from './HpEntry';
import {
  CONDITIONS,
  SUBMERGED,
  clampHp,
  clampTemp,
  conditionChips,
  conditionsLabel,
  fieldNumber,
  initiativeFromField,
  portraitUrl,
  sizeLabel,
  toggleCondition,
} from './logic';

export interface TokenRowProps {
  token: TokenRecord;
  session: Session;
  selected: boolean;
  collapsed: boolean;
  combatActive: boolean;
  onSelect: (id: number) => void;
  onStatBlock: (creatureId: number) => void;
  onRollInitiative: (token: TokenRecord) => void;
  /** Dexterity modifier + initiative bonus. */
  bonus: number;
  /** Non-player rows: drag to reorder. */
  onDropOn?: (draggedId: number, targetId: number) => void;
}

export const TokenRow = memo(function TokenRow(props: TokenRowProps) {
  const { token, session, selected, collapsed, combatActive } = props;
  const send = session.commands.request;
  const id = token.id;
  const stop = (fn: () => void) => (event: { stopPropagation(): void }) => {
    event.stopPropagation();
    fn();
  };
  const submerged = token.conditions.includes(SUBMERGED);
  const draggable = !token.is_player && props.onDropOn !== undefined;
  const dragProps = draggable
    ? {
        draggable: true,
        onDragStart: (e: DragEvent) => e.dataTransfer.setData('text/plain', String(id)),
        onDragOver: (e: DragEvent) => e.preventDefault(),
        onDrop: (e: DragEvent) => {
          e.preventDefault();
          const dragged = Number(e.dataTransfer.getData('text/plain'));
          if (Number.isSafeInteger(dragged) && dragged > 0) props.onDropOn?.(dragged, id);
        },
      }
    : {};
  const url = portraitUrl(token);

  return (
    <li
      className={`combat-row${selected ? ' combat-row-selected' : ''}`}
      data-token-id={id}
      onClick={() => props.onSelect(id)}
      {...dragProps}
    >
      <div className="combat-row-head">
        <span className="combat-row-portrait" style={url ? undefined : { background: '#4338ca' }}>
          {url ? <img src={url} alt="" /> : <span aria-hidden="true">👹</span>}
        </span>
        <span className="combat-row-title">
          <span className="combat-row-name">{token.name}</span>
          <span className="dm-muted combat-row-size">{sizeLabel(token.size)}</span>
        </span>
        <span className="combat-row-buttons">
          {token.creature_id !== null && (
            <IconButton label="View stat block" onClick={stop(() => props.onStatBlock(token.creature_id!))}>
              📖
            </IconButton>
          )}
          <IconButton
            label={token.is_flying ? 'Mark as grounded' : 'Mark as flying'}
            active={token.is_flying ? '#7dd3fc' : undefined}
            onClick={stop(() => send('toggle_token_flying', { tokenId: id }))}
          >
            🪽
          </IconButton>
          <IconButton
            label={submerged ? 'Reveal from water' : 'Hide in water'}
            active={submerged ? '#06b6d4' : undefined}
            onClick={stop(() => send('update_token_conditions', { tokenId: id, conditions: toggleCondition(token.conditions, SUBMERGED) }))}
          >
            🌊
          </IconButton>
          {combatActive && (
            <IconButton
              label={token.in_combat ? 'Already in combat' : 'Add to current combat'}
              disabled={token.in_combat}
              onClick={stop(() => addTokenToCombat(session, id))}
            >
              ⚔
            </IconButton>
          )}
          <IconButton
            label={token.is_hidden ? 'Show to players' : 'Hide from players'}
            active={token.is_hidden ? undefined : '#818cf8'}
            onClick={stop(() => send('toggle_token_visibility', { tokenId: id }))}
          >
            {token.is_hidden ? '🚫' : '👁'}
          </IconButton>
          <IconButton label="Remove token" onClick={stop(() => send('remove_token', { tokenId: id }))}>
            ✕
          </IconButton>
        </span>
      </div>
      {!collapsed && (
        <div className="combat-row-body" onClick={(e) => e.stopPropagation()}>
          <HpControl token={token} session={session} />
          <div className="combat-line">
            <span className="combat-label">Change:</span>
            <HpEntry tokenId={id} name={token.nickname || token.name} />
          </div>
          <div className="combat-line">
            <InitiativeField token={token} session={session} bonus={props.bonus} />
            <button
              type="button"
              className="ui-button combat-small"
              title={`Roll initiative (d20${signed(props.bonus)})`}
              onClick={() => props.onRollInitiative(token)}
            >
              🎲 Roll
            </button>
            <ConditionsPicker token={token} session={session} />
          </div>
          <div className="combat-line">
            <label className="combat-label">
              Size:{' '}
              <select
                className="ui-input combat-select"
                value={token.size}
                onChange={(e) => send('update_token_size', { tokenId: id, size: e.target.value as TokenRecord['size'] })}
              >
                {TOKEN_SIZES.map((s) => (
                  <option key={s} value={s}>
                    {TOKEN_SIZE_TABLE[s].label}
                  </option>
                ))}
              </select>
            </label>
            <NicknameField token={token} session={session} />
          </div>
          {conditionChips(token.conditions).length > 0 && (
            <div className="combat-chips">
              {conditionChips(token.conditions).map((chip) => (
                <span key={chip.id} className="combat-chip" style={{ color: chip.colour, borderColor: chip.colour }} title={chip.id}>
                  {chip.text}
                </span>
              ))}
            </div>
          )}
        </div>
      )}
    </li>
  );
});

function IconButton({
  label,
  onClick,
  children,
  active,
  disabled,
}: {
  label: string;
  onClick: (e: { stopPropagation(): void }) => void;
  children: React.ReactNode;
  active?: string;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      className="combat-icon"
      title={label}
      aria-label={label}
      disabled={disabled}
      style={active ? { color: active, borderColor: active } : undefined}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** A field's text that follows the token's value whenever that changes. */
function useFollowing(value: string): [string, (text: string) => void] {
  const [field, setField] = useState({ value, text: value });
  // A new value from the server replaces whatever the field held (set while rendering, not in an effect).
  if (field.value !== value) setField({ value, text: value });
  return [field.value === value ? field.text : value, (text) => setField({ value, text })];
}

function HpControl({ token, session }: { token: TokenRecord; session: Session }) {
  const [hp, setHp] = useFollowing(String(token.current_hp));
  const [temp, setTemp] = useFollowing(String(token.temp_hp || 0));
  const sendHp = (value: number) => {
    const v = clampHp(value, token.max_hp);
    setHp(String(v));
    session.commands.request('update_token_hp', { tokenId: token.id, currentHp: v });
  };
  const sendTemp = (value: number) => {
    const v = clampTemp(value);
    setTemp(String(v));
    session.commands.request('update_token_temp_hp', { tokenId: token.id, tempHp: v });
  };
  const hpStep = (step: number) => () => sendHp(fieldNumber(hp) + step);
  const tempStep = (step: number) => () => sendTemp(fieldNumber(temp) + step);
  return (
    <>
      <div className="combat-line combat-hp">
        <button type="button" className="combat-step" onClick={hpStep(-1)} aria-label="1 hit point less">
          −
        </button>
        <button type="button" className="combat-step" onClick={hpStep(-5)}>
          −5
        </button>
        <input
          className="ui-input combat-num"
          inputMode="numeric"
          aria-label={`Hit points of ${token.name}`}
          value={hp}
          onChange={(e) => setHp(e.target.value)}
          onBlur={() => sendHp(fieldNumber(hp))}
        />
        <span className="combat-max">/ {token.max_hp}</span>
        <button type="button" className="combat-step" onClick={hpStep(5)}>
          +5
        </button>
        <button type="button" className="combat-step" onClick={hpStep(1)} aria-label="1 hit point more">
          +
        </button>
      </div>
      <div className="combat-line combat-hp">
        <span className="combat-label">Temp:</span>
        <button type="button" className="combat-step" onClick={tempStep(-5)}>
          −5
        </button>
        <button type="button" className="combat-step" onClick={tempStep(-1)} aria-label="1 temporary hit point less">
          −
        </button>
        <input
          className="ui-input combat-num"
          inputMode="numeric"
          aria-label={`Temporary hit points of ${token.name}`}
          value={temp}
          onChange={(e) => setTemp(e.target.value)}
          onBlur={() => sendTemp(fieldNumber(temp))}
        />
        <button type="button" className="combat-step" onClick={tempStep(1)} aria-label="1 temporary hit point more">
          +
        </button>
        <button type="button" className="combat-step" onClick={tempStep(5)}>
          +5
        </button>
      </div>
    </>
  );
}

function InitiativeField({ token, session, bonus }: { token: TokenRecord; session: Session; bonus: number }) {
  const [text, setText] = useFollowing(token.initiative === null ? '' : String(token.initiative));
  return (
    <label className="combat-label">
      Init:{' '}
      <input
        className="ui-input combat-num"
        type="number"
        placeholder="—"
        aria-label={`Initiative of ${token.name}`}
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          session.commands.request('update_token_initiative', { tokenId: token.id, initiative: initiativeFromField(e.target.value) });
        }}
      />{' '}
      <span className="dm-muted" title="Dex mod + initiative bonus">
        ({signed(bonus)})
      </span>
    </label>
  );
}

function NicknameField({ token, session }: { token: TokenRecord; session: Session }) {
  const [text, setText] = useFollowing(token.nickname ?? '');
  return (
    <label className="combat-label">
      Nickname:{' '}
      <input
        className="ui-input combat-nick"
        placeholder={token.name}
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          session.commands.request('update_token_nickname', { tokenId: token.id, nickname: e.target.value });
        }}
      />
    </label>
  );
}

function ConditionsPicker({ token, session }: { token: TokenRecord; session: Session }) {
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);
  const toggle = (id: string) =>
    session.commands.request('update_token_conditions', { tokenId: token.id, conditions: toggleCondition(token.conditions, id) });
  return (
    <span className="combat-conditions">
      <button
        ref={anchor}
        type="button"
        className="ui-button combat-small"
        style={token.conditions.length > 0 ? { color: '#c084fc', borderColor: '#c084fc' } : undefined}
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        {conditionsLabel(token.conditions)}
      </button>
      {open && (
        <Popover
          label={`Conditions of ${token.name}`}
          anchor={anchor}
          onClose={() => setOpen(false)}
          style={{ position: 'absolute', zIndex: 30 }}
        >
          <ul className="combat-condition-list">
            {CONDITIONS.map((c) => (
              <li key={c.id}>
                <label style={{ color: c.colour }}>
                  <input type="checkbox" checked={token.conditions.includes(c.id)} onChange={() => toggle(c.id)} /> {c.id}
                </label>
              </li>
            ))}
          </ul>
        </Popover>
      )}
    </span>
  );
}
