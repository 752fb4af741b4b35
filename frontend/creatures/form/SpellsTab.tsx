// Spells: the library learner, slots per level, and the combat and utility
// lists of every level with their editable rows.
import { useEffect, useState } from 'react';
import { listSpellLibrary, type SpellRecord } from '../../protocol/spells-http';
import { classList } from '../../rules/catalogue/classes';
import { CASTING_ABILITIES, DAMAGE_TYPES, SPELL_LEVEL_NAMES, SPELL_SCHOOLS, ATTACK_SAVE_KINDS } from '../../rules/catalogue/vocabulary';
import type { CreatureRecord, SpellEntry } from '../../rules/creature';
import { removeAt, replaceAt } from '../logic/edits';
import {
  SPELL_DRAG_TYPE,
  SPELL_LEVELS,
  defaultClassFilter,
  droppedSpellId,
  learnSpell,
  librarySpellLine,
  moveSpell,
  newSpellEntry,
  setSlotTotal,
  slotOf,
  spellRangeText,
  spellsIn,
  toggleSlot,
  type SpellType,
} from '../logic/spells';
import { SLOT_RULE, parseWholeNumber } from '../logic/validation';
import type { TabProps } from './context';
import { Check, RemoveButton, TextField, TypedField } from './inputs';
import { useTouchReorder } from './useTouchReorder';

function SpellLearner({ record, change, say }: Pick<TabProps, 'record' | 'change' | 'say'>) {
  const classes = classList();
  const initialClass = defaultClassFilter(record.char_class, classes);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [level, setLevel] = useState('');
  const [klass, setKlass] = useState(initialClass);
  const [results, setResults] = useState<SpellRecord[] | undefined>(undefined);

  useEffect(() => {
    if (!open) return;
    const controller = new AbortController();
    const timer = setTimeout(() => {
      void listSpellLibrary({ search, level, klass }, { signal: controller.signal }).then((r) => {
        if (controller.signal.aborted) return;
        if (r.ok) setResults(r.data);
        else console.warn('spell library search failed:', r.error);
      });
    }, 250);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [open, search, level, klass]);

  return (
    <div className="cf-learner">
      <div className="cf-section-head">
        <h3>📚 Learn from Spell Library</h3>
        <button type="button" className="cf-link" onClick={() => setOpen(!open)}>
          {open ? 'Close' : 'Open'}
        </button>
      </div>
      {open && (
        <>
          <div className="cf-row cf-wrap">
            <input className="cf-input cf-grow" aria-label="Search spells" placeholder="Search by name…" value={search} onChange={(e) => setSearch(e.target.value)} />
            <select className="cf-input" aria-label="Spell level" value={level} onChange={(e) => setLevel(e.target.value)}>
              <option value="">All levels</option>
              {SPELL_LEVEL_NAMES.map((name, i) => (
                <option key={i} value={String(i)}>{name}</option>
              ))}
            </select>
            <select className="cf-input" aria-label="Class" title="Override to view spells from other classes" value={klass} onChange={(e) => setKlass(e.target.value)}>
              <option value="">All classes</option>
              {classes.map((c) => (
                <option key={c} value={c}>{c}</option>
              ))}
            </select>
          </div>
          {initialClass !== '' && klass === initialClass && (
            <p className="cf-hint">Defaulted to {initialClass} spells. Switch the filter to override.</p>
          )}
          {results?.length === 0 && (
            <p className="cf-empty">No spells match. Switch class filter to &quot;All classes&quot; or ask your GM to scan a PDF.</p>
          )}
          <ul className="cf-results">
            {results?.map((spell) => (
              <li key={spell.id} className="cf-row">
                <span className="cf-grow">
                  <strong>{spell.name}</strong> <small className="cf-hint">{librarySpellLine(spell, SPELL_LEVEL_NAMES)}</small>
                </span>
                <button
                  type="button"
                  className="cf-small"
                  aria-label={`Learn ${spell.name}`}
                  onClick={() => {
                    const learned = learnSpell(record.spells, spell);
                    if (learned.ok) change((r) => ({ ...r, spells: learnSpellOnto(r, spell) }));
                    else say(learned.alert);
                  }}
                >
                  Learn
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
    </div>
  );
}

// Learned against the latest copy, so two quick taps never add a spell twice.
function learnSpellOnto(record: CreatureRecord, spell: SpellRecord): SpellEntry[] {
  const learned = learnSpell(record.spells, spell);
  return learned.ok ? learned.spells : record.spells;
}

type TouchReorder = ReturnType<typeof useTouchReorder>;

function SpellRow({ spell, change, touch }: { spell: SpellEntry; change: TabProps['change']; touch: TouchReorder }) {
  const [over, setOver] = useState(false);
  const id = typeof spell.id === 'number' ? spell.id : undefined;
  const touchOver = id !== undefined && touch.drag?.over === id;
  const carried = id !== undefined && touch.drag?.id === id;
  const edit = (fields: Partial<SpellEntry>) => change((r) => ({ ...r, spells: r.spells.map((s) => (s.id === spell.id ? { ...s, ...fields } : s)) }));
  const text = (field: string) => (typeof spell[field] === 'string' ? (spell[field] as string) : '');
  const damage = Array.isArray(spell.damage_entries) && spell.damage_entries.length > 0 ? spell.damage_entries : [{ damage: '', damage_type: '' }];
  const type: SpellType = spell.type === 'combat' ? 'combat' : 'utility';
  return (
    <div
      className={`cf-spell cf-spell-${type}${over || touchOver ? ' cf-drop' : ''}${carried ? ' cf-carried' : ''}`}
      data-spell-id={id}
      onDragOver={(e) => {
        if (!e.dataTransfer.types.includes(SPELL_DRAG_TYPE)) return;
        e.preventDefault();
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={(e) => {
        setOver(false);
        const dragged = droppedSpellId(e.dataTransfer.getData(SPELL_DRAG_TYPE));
        if (dragged === undefined || typeof spell.id !== 'number') return;
        e.preventDefault();
        change((r) => ({ ...r, spells: moveSpell(r.spells, dragged, spell.id as number) }));
      }}
    >
      <div className="cf-row cf-wrap">
        <span
          className="cf-handle"
          title="Drag to reorder"
          // A finger drags by pointer events (below); the HTML drag is a mouse's.
          draggable={touch.drag === null}
          {...(id !== undefined ? touch.handle(id) : {})}
          onDragStart={(e) => {
            e.dataTransfer.setData(SPELL_DRAG_TYPE, String(spell.id));
            e.dataTransfer.effectAllowed = 'move';
          }}
        >
          ⋮⋮
        </span>
        <input className="cf-input cf-spell-name" aria-label="Spell name" placeholder="Spell name" value={text('name')} onChange={(e) => edit({ name: e.target.value })} />
        <button
          type="button"
          className="cf-small"
          title={type === 'combat' ? 'Move to Utility' : 'Move to Combat'}
          onClick={() => edit({ type: type === 'combat' ? 'utility' : 'combat' })}
        >
          {type === 'combat' ? '→ Utility' : '→ Combat'}
        </button>
        <Check label="Prep" title="Prepared" checked={spell.prepared === true} onChange={(prepared) => edit({ prepared })} />
        <RemoveButton label={`Remove ${text('name') || 'spell'}`} onClick={() => change((r) => ({ ...r, spells: r.spells.filter((s) => s.id !== spell.id) }))} />
      </div>
      <details className="cf-details">
        <summary>Details</summary>
        <div className="cf-grid">
          <TextField label="Casting Time" value={text('casting_time')} onChange={(v) => edit({ casting_time: v })} />
          <TextField label="Range/Area" value={spellRangeText(spell)} onChange={(v) => edit({ range_area: v })} />
          <TextField label="Duration" value={text('duration')} onChange={(v) => edit({ duration: v })} />
          <select className="cf-input" aria-label="School" value={text('school')} onChange={(e) => edit({ school: e.target.value })}>
            <option value="">School —</option>
            {SPELL_SCHOOLS.map((s) => <option key={s} value={s}>{s}</option>)}
          </select>
          <select className="cf-input" aria-label="Casting ability" value={text('casting_ability')} onChange={(e) => edit({ casting_ability: e.target.value })}>
            <option value="">Casting Ability —</option>
            {CASTING_ABILITIES.map((a) => <option key={a} value={a}>{a}</option>)}
          </select>
          <select className="cf-input" aria-label="Attack or save" value={text('attack_save')} onChange={(e) => edit({ attack_save: e.target.value })}>
            {ATTACK_SAVE_KINDS.map((k) => <option key={k.value} value={k.value}>{k.label}</option>)}
          </select>
          {spell.attack_save === 'save' && (
            <select className="cf-input" aria-label="Save ability" value={text('save_ability')} onChange={(e) => edit({ save_ability: e.target.value })}>
              <option value="">—</option>
              {CASTING_ABILITIES.map((a) => <option key={a} value={a}>{a}</option>)}
            </select>
          )}
        </div>
        <div className="cf-row cf-wrap">
          <span>Components:</span>
          <Check label="V" checked={spell.comp_v === true} onChange={(comp_v) => edit({ comp_v })} />
          <Check label="S" checked={spell.comp_s === true} onChange={(comp_s) => edit({ comp_s })} />
          <Check label="M" checked={spell.comp_m === true} onChange={(comp_m) => edit({ comp_m })} />
          {spell.comp_m === true && (
            <input className="cf-input cf-grow" aria-label="Material component" placeholder="Material component" value={text('comp_m_text')} onChange={(e) => edit({ comp_m_text: e.target.value })} />
          )}
        </div>
        <div className="cf-section-head">
          <span>Damage/Effect</span>
          <button type="button" className="cf-link" onClick={() => edit({ damage_entries: [...damage, { damage: '', damage_type: '' }] })}>+ Add</button>
        </div>
        {damage.map((d, i) => (
          <div className="cf-row" key={i}>
            <input className="cf-input cf-grow" aria-label="Dice" placeholder="2d6" value={d.damage} onChange={(e) => edit({ damage_entries: replaceAt(damage, i, (x) => ({ ...x, damage: e.target.value })) })} />
            <select className="cf-input" aria-label="Damage type" value={d.damage_type} onChange={(e) => edit({ damage_entries: replaceAt(damage, i, (x) => ({ ...x, damage_type: e.target.value })) })}>
              <option value="">Type —</option>
              {DAMAGE_TYPES.map((t) => <option key={t} value={t}>{t}</option>)}
              {d.damage_type && !DAMAGE_TYPES.includes(d.damage_type as never) && <option value={d.damage_type}>{d.damage_type}</option>}
            </select>
            {damage.length > 1 && <RemoveButton label="Remove damage" onClick={() => edit({ damage_entries: removeAt(damage, i) })} />}
          </div>
        ))}
        <TextField label="Extra Effects" lines={2} value={text('extra_effects')} onChange={(v) => edit({ extra_effects: v })} />
        <TextField label="Description" lines={3} value={text('description')} onChange={(v) => edit({ description: v })} />
      </details>
    </div>
  );
}

export function SpellsTab({ record, state, change, type, say }: TabProps) {
  const touch = useTouchReorder((dragged, target) => change((r) => ({ ...r, spells: moveSpell(r.spells, dragged, target) })));
  return (
    <div className="cf-tab">
      <SpellLearner record={record} change={change} say={say} />
      {SPELL_LEVELS.map((level) => {
        const slot = slotOf(record.spell_slots, level);
        return (
          <section className="cf-section cf-level" key={level}>
            <div className="cf-section-head">
              <h3>{level === 0 ? 'Cantrips (Level 0)' : `Level ${level}`}</h3>
              {level > 0 && (
                <div className="cf-row cf-slots">
                  <TypedField
                    label="Slots:"
                    title="Total spell slots"
                    value={slot.total}
                    invalid={state.invalid[`slots.${level}`]}
                    onCommit={(text) => type(`slots.${level}`, text, parseWholeNumber(text, SLOT_RULE), (r, total) => ({ ...r, spell_slots: setSlotTotal(r.spell_slots, level, total) }))}
                  />
                  {Array.from({ length: slot.total }, (_, i) => (
                    <input
                      key={i}
                      type="checkbox"
                      className="cf-box"
                      title={i < slot.used ? 'Slot used' : 'Slot available'}
                      aria-label={`Level ${level} slot ${i + 1}`}
                      checked={i < slot.used}
                      onChange={(e) => change((r) => ({ ...r, spell_slots: toggleSlot(r.spell_slots, level, e.target.checked) }))}
                    />
                  ))}
                  {slot.total > 0 && <span>{slot.total - slot.used}/{slot.total}</span>}
                </div>
              )}
            </div>
            {(['combat', 'utility'] as const).map((kind) => {
              const list = spellsIn(record.spells, level, kind);
              return (
                <div key={kind} className={`cf-spell-list cf-spell-${kind}`}>
                  <div className="cf-section-head">
                    <span>{kind === 'combat' ? 'Combat' : 'Utility'}</span>
                    <button type="button" className="cf-link" aria-label={`Add ${kind} spell at level ${level}`} onClick={() => change((r) => ({ ...r, spells: [...r.spells, newSpellEntry(level, kind)] }))}>
                      + Add
                    </button>
                  </div>
                  {list.length === 0 && <span className="cf-empty">None</span>}
                  {list.map((spell, i) => (
                    <SpellRow key={typeof spell.id === 'number' ? spell.id : `i${i}`} spell={spell} change={change} touch={touch} />
                  ))}
                </div>
              );
            })}
          </section>
        );
      })}
    </div>
  );
}
