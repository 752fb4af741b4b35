// The quick reference panel: the numbers a player changes during play. It
// works on its own copy, filled when it opens and again only when the
// character changes, so a hit-point event does not rewrite what is being typed.
import { useState, type ReactNode } from 'react';
import type { TokenRecord } from '../../map/model/records';
import type { CreatureRecord, SpellEntry } from '../../rules/creature';
import { signed } from '../../rules/derive';
import { usePlayerConsole } from '../console/context';
import {
  boxesTicked,
  coinsOf,
  concentrationChoices,
  hitDiceRows,
  preparedGroups,
  quickRefCopy,
  slotRows,
  spellcastingLines,
  spellsOf,
  tickCount,
  tickHitDie,
  tickSlot,
  wholeAtLeastZero,
  type QuickRefCopy,
} from './quickref';

const SAVE_FAILED = 'Quick ref save failed';
const COINS = [
  ['currency_gp', 'gp'],
  ['currency_sp', 'sp'],
  ['currency_cp', 'cp'],
] as const;

type CoinField = (typeof COINS)[number][0];

/** A whole-number box that commits when the player leaves it or presses Enter. */
function WholeNumberInput({ value, onCommit, label, id }: { value: number; onCommit: (n: number) => void; label: string; id?: string }) {
  const [draft, setDraft] = useState<string | null>(null);
  const commit = () => {
    if (draft === null) return;
    setDraft(null);
    onCommit(wholeAtLeastZero(draft));
  };
  return (
    <input
      id={id}
      className="pt-number"
      type="number"
      inputMode="numeric"
      aria-label={label}
      value={draft ?? String(value)}
      onChange={(e) => setDraft(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') commit();
      }}
    />
  );
}

function Boxes({ count, boxes, label, onTick }: { count: number; boxes: number; label: string; onTick: (checked: boolean) => void }) {
  return (
    <span className="pt-boxes">
      {boxesTicked(count, boxes).map((checked, i) => (
        <input
          key={i}
          type="checkbox"
          className="pt-check"
          aria-label={`${label} ${i + 1}`}
          checked={checked}
          onChange={(e) => onTick(e.target.checked)}
        />
      ))}
    </span>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="pt-qr-section">
      <h3 className="pt-qr-heading">{title}</h3>
      {children}
    </section>
  );
}

export interface QuickReferenceProps {
  character: CreatureRecord;
  token: TokenRecord | undefined;
  ownTokenId: number | null;
  onClose: () => void;
  onOpenSpell: (spell: SpellEntry) => void;
}

export function QuickReference({ character, token, ownTokenId, onClose, onOpenSpell }: QuickReferenceProps) {
  const { session, saveCharacter } = usePlayerConsole();
  const [copy, setCopy] = useState<QuickRefCopy>(() => quickRefCopy(token, character));
  const [copyOf, setCopyOf] = useState(character.id);
  // Fields shown as typed until the record that answers the save replaces them.
  const [typed, setTyped] = useState<{ record: CreatureRecord; fields: Partial<Record<CoinField | 'concentrating_on', unknown>> }>({
    record: character,
    fields: {},
  });
  if (copyOf !== character.id) {
    setCopyOf(character.id);
    setCopy(quickRefCopy(token, character));
  }
  if (typed.record !== character) setTyped({ record: character, fields: {} });
  const shown = typed.record === character ? typed.fields : {};

  const save = (fields: Record<string, unknown>) => void saveCharacter(fields, SAVE_FAILED);
  const setField = <K extends keyof QuickRefCopy>(key: K, value: QuickRefCopy[K]) => {
    setCopy((c) => ({ ...c, [key]: value }));
    if (key === 'current_hp') {
      if (ownTokenId !== null) session.commands.request('update_token_hp', { tokenId: ownTokenId, currentHp: value as number });
    } else if (key === 'temp_hp') {
      if (ownTokenId !== null) session.commands.request('update_token_temp_hp', { tokenId: ownTokenId, tempHp: value as number });
    } else save({ [key]: value });
  };
  const setTypedField = (key: CoinField | 'concentrating_on', value: unknown) => {
    setTyped((t) => ({ record: t.record, fields: { ...t.fields, [key]: value } }));
    save({ [key]: value });
  };

  const spells = spellsOf(character);
  const choices = concentrationChoices(spells);
  const concentratingOn = String(shown.concentrating_on ?? character.concentrating_on ?? '');
  const hitDice = hitDiceRows(character, copy);
  const slots = slotRows(copy);
  const casting = spellcastingLines(character);
  const prepared = preparedGroups(spells);

  return (
    <div className="pt-quickref" role="dialog" aria-label="Quick Reference">
      <div className="pt-dialog-head">
        <h2 className="pt-dialog-title">Quick Reference</h2>
        <button type="button" className="pt-icon-button" aria-label="Close" title="Close" onClick={onClose}>
          ✕
        </button>
      </div>
      <div className="pt-qr-body">
        <div className="pt-qr-row">
          <label className="pt-inline">
            HP: <WholeNumberInput label="HP" value={copy.current_hp} onCommit={(n) => setField('current_hp', n)} />
          </label>
          <span>/ {character.hit_points ?? 0}</span>
          <label className="pt-inline">
            Temp: <WholeNumberInput label="Temp HP" value={copy.temp_hp} onCommit={(n) => setField('temp_hp', n)} />
          </label>
        </div>

        <Section title="Currency">
          <div className="pt-qr-row">
            {COINS.map(([field, unit]) => (
              <label key={field} className="pt-inline">
                {unit}{' '}
                <WholeNumberInput
                  label={unit}
                  value={wholeAtLeastZero(String(shown[field] ?? coinsOf(character, field)))}
                  onCommit={(n) => setTypedField(field, n)}
                />
              </label>
            ))}
          </div>
        </Section>

        <label className="pt-inline pt-qr-check">
          <input
            type="checkbox"
            className="pt-check"
            checked={copy.heroic_inspiration}
            onChange={(e) => setField('heroic_inspiration', e.target.checked)}
          />
          Heroic Inspiration
        </label>

        <Section title="Concentration">
          {choices.length === 0 ? (
            <p className="pt-muted">Add a spell with &quot;concentration&quot; in its Duration to enable.</p>
          ) : (
            <div className="pt-qr-row">
              <select
                className="pt-select"
                aria-label="Concentrating on"
                value={concentratingOn}
                onChange={(e) => setTypedField('concentrating_on', e.target.value)}
              >
                <option value="">Not concentrating</option>
                {!choices.includes(concentratingOn) && concentratingOn !== '' && <option value={concentratingOn}>{concentratingOn}</option>}
                {choices.map((name) => (
                  <option key={name} value={name}>
                    {name}
                  </option>
                ))}
              </select>
              {concentratingOn !== '' && (
                <button
                  type="button"
                  className="pt-button"
                  title="Drop concentration"
                  onClick={() => setTypedField('concentrating_on', '')}
                >
                  Drop
                </button>
              )}
            </div>
          )}
        </Section>

        <Section title="Death Saves">
          <div className="pt-qr-row">
            <span className="pt-qr-label">Pass:</span>
            <Boxes
              label="Death save success"
              count={copy.death_save_successes}
              boxes={3}
              onTick={(checked) => setField('death_save_successes', tickCount(copy.death_save_successes, checked, 3))}
            />
          </div>
          <div className="pt-qr-row">
            <span className="pt-qr-label">Fail:</span>
            <Boxes
              label="Death save failure"
              count={copy.death_save_failures}
              boxes={3}
              onTick={(checked) => setField('death_save_failures', tickCount(copy.death_save_failures, checked, 3))}
            />
          </div>
        </Section>

        {hitDice.length > 0 && (
          <Section title="Hit Dice">
            {hitDice.map((row) => (
              <div key={row.type} className="pt-qr-row">
                <span className="pt-qr-label">
                  {row.qty}
                  {row.type}
                </span>
                <Boxes
                  label={`Used ${row.type}`}
                  count={row.used}
                  boxes={row.qty}
                  onTick={(checked) => setField('hit_dice_used_by_type', tickHitDie(copy, character, row.type, checked))}
                />
                <span className="pt-muted">
                  {row.available}/{row.qty}
                </span>
              </div>
            ))}
          </Section>
        )}

        {slots.length > 0 && (
          <Section title="Spell Slots">
            {slots.map((row) => (
              <div key={row.level} className="pt-qr-row">
                <span className="pt-qr-label">Lvl {row.level}</span>
                <Boxes
                  label={`Level ${row.level} slot`}
                  count={row.used}
                  boxes={row.total}
                  onTick={(checked) => setField('spell_slots', tickSlot(copy, row.level, checked))}
                />
                <span className="pt-muted">
                  {row.total - row.used}/{row.total}
                </span>
              </div>
            ))}
          </Section>
        )}

        {casting.length > 0 && (
          <Section title="Spellcasting">
            {casting.map((line) => (
              <div key={line.ability} className="pt-qr-row">
                <strong className="pt-qr-label">{line.ability}</strong>
                <span>Mod: {signed(line.modifier)}</span>
                <span>Atk: {signed(line.attackBonus)}</span>
                <span>Save DC: {line.saveDc}</span>
              </div>
            ))}
          </Section>
        )}

        {prepared.length > 0 && (
          <Section title="Prepared Spells">
            {prepared.map((group) => (
              <div key={group.level} className="pt-qr-spells">
                <span className="pt-qr-label">{group.label}</span>
                <span className="pt-qr-spell-list">
                  {group.spells
                    .filter((s) => typeof s.name === 'string' && s.name !== '')
                    .map((spell, i) => (
                      <button
                        key={`${spell.name}-${i}`}
                        type="button"
                        className="pt-link"
                        title="View spell details"
                        onClick={() => onOpenSpell(spell)}
                      >
                        {spell.name}
                      </button>
                    ))}
                </span>
              </div>
            ))}
          </Section>
        )}
      </div>
    </div>
  );
}
