// "Multiclasses": the total level, one row per further class with its own
// subclass, level and choices panel.
import { classList, subclassList } from '../../rules/catalogue/classes';
import type { RulesRegistry } from '../../rules/registry';
import { addMulticlass, changeMulticlass, liveContext, multiclassOptions, multiclassPrerequisite, removeMulticlass, totalLevelText } from '../../rules/builder';
import type { CreatureRecord } from '../../rules/creature';
import { SelectField } from '../form/inputs';
import { ClassChoicesPanel } from './ClassChoicesPanel';

export function Multiclasses(props: { record: CreatureRecord; registry: RulesRegistry; change: (edit: (record: CreatureRecord) => CreatureRecord) => void }) {
  const { record, registry, change } = props;
  const entries = record.multiclasses ?? [];
  return (
    <section className="cf-section cb-multiclasses">
      <div className="cf-section-head">
        <h3>Multiclasses</h3>
        <button type="button" className="cf-link" onClick={() => change((r) => addMulticlass(r, liveContext()))}>
          + Add Class
        </button>
      </div>
      <p>{totalLevelText(record)}</p>
      {entries.length === 0 && <p className="cf-empty">No additional classes. Click &quot;+ Add Class&quot; to multiclass.</p>}
      {entries.map((entry, index) => {
        const subclasses = entry.class ? subclassList(entry.class, registry) : [];
        const prereq = entry.class ? multiclassPrerequisite(record, entry.class, registry) : undefined;
        return (
          <div className="cb-multiclass" key={entry.id} aria-label={`Multiclass ${index + 1}`} role="group">
            <div className="cf-section-head">
              <h4>Multiclass</h4>
              <button type="button" className="cf-link" onClick={() => change((r) => removeMulticlass(r, entry.id))}>
                Remove class
              </button>
            </div>
            <div className="cf-grid">
              <SelectField
                label="Class"
                value={entry.class}
                options={[{ value: '', label: '— Select —' }, ...multiclassOptions(record, entry.id, classList(registry), registry)]}
                onChange={(v) => change((r) => changeMulticlass(r, entry.id, { class: v }, registry))}
              />
              <SelectField
                label="Subclass"
                value={entry.subclass}
                disabled={!entry.class || subclasses.length === 0}
                options={[{ value: '', label: !entry.class ? '— pick class —' : subclasses.length === 0 ? '— none —' : '— Select —' }, ...subclasses.map((s) => ({ value: s, label: s }))]}
                onChange={(v) => change((r) => changeMulticlass(r, entry.id, { subclass: v }, registry))}
              />
              <SelectField
                label="Level"
                value={String(entry.level)}
                options={Array.from({ length: 20 }, (_, i) => ({ value: String(i + 1), label: String(i + 1) }))}
                onChange={(v) => change((r) => changeMulticlass(r, entry.id, { level: Number(v) }, registry))}
              />
            </div>
            {prereq && !prereq.met && <p className="cf-hint cb-warning">{prereq.message}</p>}
            <ClassChoicesPanel key={entry.class} record={record} target={{ kind: 'multiclass', id: entry.id }} registry={registry} change={change} />
          </div>
        );
      })}
    </section>
  );
}
