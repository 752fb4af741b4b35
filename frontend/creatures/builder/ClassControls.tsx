// The primary class: class and subclass choices and the core-traits box with
// the class's starting equipment.
import { classList, primaryAbilityText, subclassList } from '../../rules/catalogue/classes';
import type { RulesRegistry } from '../../rules/registry';
import { countedItems, liveContext, primaryBuild, returnStartingEquipment, startingEquipmentTaken, takeStartingEquipment } from '../../rules/builder';
import type { CreatureRecord } from '../../rules/creature';
import { SelectField, type Choice } from '../form/inputs';

/** The list, with a stored name it does not hold (ignoring case) offered as "«name» (custom)". */
export function withStored(list: readonly string[], stored: string): Choice[] {
  const options = list.map((name) => ({ value: name, label: name }));
  if (stored !== '' && !list.some((name) => name.toLowerCase() === stored.toLowerCase())) options.push({ value: stored, label: `${stored} (custom)` });
  return options;
}

export function ClassPickers(props: { record: CreatureRecord; registry: RulesRegistry; change: (edit: (record: CreatureRecord) => CreatureRecord) => void }) {
  const { record, registry, change } = props;
  const className = record.char_class ?? '';
  const subclasses = className ? subclassList(className, registry) : [];
  const subEmpty = !className ? '— Pick a class first —' : subclasses.length === 0 ? '— No subclasses defined —' : '— Select subclass —';
  return (
    <div className="cf-grid">
      <SelectField
        label="Class"
        name="char_class"
        value={className}
        options={[{ value: '', label: '— Select class —' }, ...withStored(classList(registry), className)]}
        onChange={(v) => change((r) => ({ ...r, char_class: v, char_subclass: '' }))}
      />
      <SelectField
        label="Subclass"
        name="char_subclass"
        value={record.char_subclass ?? ''}
        disabled={!className || (subclasses.length === 0 && !record.char_subclass)}
        options={[{ value: '', label: subEmpty }, ...withStored(subclasses, record.char_subclass ?? '')]}
        onChange={(v) => change((r) => ({ ...r, char_subclass: v }))}
      />
    </div>
  );
}

export function CoreTraits(props: { record: CreatureRecord; registry: RulesRegistry; change: (edit: (record: CreatureRecord) => CreatureRecord) => void }) {
  const { record, registry, change } = props;
  const build = primaryBuild(record, registry);
  if (!build) return null;
  const taken = startingEquipmentTaken(record);
  const { optionA, optionB } = build.startingEquipment;
  const itemsA = countedItems(optionA.items).map((i) => (i.qty > 1 ? `${i.name} ×${i.qty}` : i.name)).join(', ');
  const take = (option: 'A' | 'B') => change((r) => takeStartingEquipment(r, option, registry, liveContext()));
  return (
    <section className="cf-section cb-core" aria-label="Core Traits">
      <div className="cf-section-head">
        <h3>{record.char_class} — Core Traits</h3>
      </div>
      <dl className="cb-facts">
        <dt>Primary Ability: </dt>
        <dd>{primaryAbilityText(build.primary)}</dd>
        <dt>Hit Die: </dt>
        <dd>{build.hitDie}</dd>
        <dt>Saving Throws: </dt>
        <dd>{build.saves.join(', ') || '—'}</dd>
        <dt>Armor Training: </dt>
        <dd>{build.armor.join(', ') || '—'}</dd>
        <dt>Weapons: </dt>
        <dd>{build.weapons.join(', ') || '—'}</dd>
      </dl>
      <h4>Starting Equipment</h4>
      <div className="cf-row cb-equipment">
        <span className="cf-grow">
          A: {itemsA}
          {optionA.gp > 0 && ` + ${optionA.gp} gp`}
        </span>
        <button type="button" className="ui-button" disabled={taken !== undefined} onClick={() => take('A')}>
          {taken === 'A' ? 'Taken' : 'Take A'}
        </button>
      </div>
      <div className="cf-row cb-equipment">
        <span className="cf-grow">B: {optionB.gp} gp</span>
        <button type="button" className="ui-button" disabled={taken !== undefined} onClick={() => take('B')}>
          {taken === 'B' ? 'Taken' : 'Take B'}
        </button>
      </div>
      {taken && (
        <p className="cf-hint">
          Equipment + gold added to inventory. Sell or drop unused items manually.{' '}
          <button type="button" className="cf-link" onClick={() => change(returnStartingEquipment)}>
            Give it back
          </button>
        </p>
      )}
    </section>
  );
}
