// Traits & Actions: the record's named lists of traits, features and actions.
import { addTrait, removeTrait, setTrait, type TraitListField } from '../logic/edits';
import { NUMBER_RULES, parseWholeNumber } from '../logic/validation';
import type { TabProps } from './context';
import { RemoveButton, Section, TextField, TypedField } from './inputs';

function TraitList({ title, field, record, change }: Pick<TabProps, 'record' | 'change'> & { title: string; field: TraitListField }) {
  const list = Array.isArray(record[field]) ? record[field] : [];
  return (
    <Section title={title} action={<button type="button" className="cf-link" onClick={() => change((r) => addTrait(r, field))}>+ Add</button>}>
      {list.map((entry, i) => (
        <div className="cf-entry" key={i}>
          <div className="cf-row">
            <div className="cf-grow">
              <TextField label="Name" value={entry.name} onChange={(name) => change((r) => setTrait(r, field, i, { name }))} />
            </div>
            <RemoveButton label={`Remove ${entry.name || 'entry'}`} onClick={() => change((r) => removeTrait(r, field, i))} />
          </div>
          <TextField label="Description" lines={2} value={entry.desc} onChange={(desc) => change((r) => setTrait(r, field, i, { desc }))} />
        </div>
      ))}
    </Section>
  );
}

export function TraitsTab(props: TabProps) {
  const { record, state, type, playerCharacter: pc } = props;
  const lists: Array<[string, TraitListField]> = [
    ['Special Traits', 'special_abilities'],
    ...(pc ? ([['Class Features', 'class_features'], ['Feats', 'feats'], ['Movement', 'movement_actions']] as Array<[string, TraitListField]>) : []),
    ['Actions', 'actions'],
    ['Bonus Actions', 'bonus_actions'],
    ['Reactions', 'reactions'],
    ...(!pc ? ([['Legendary Actions', 'legendary_actions']] as Array<[string, TraitListField]>) : []),
  ];
  return (
    <div className="cf-tab">
      {lists.map(([title, field]) => (
        <TraitList key={field} title={title} field={field} record={record} change={props.change} />
      ))}
      {!pc && record.legendary_actions.length > 0 && (
        <TypedField
          label="Legendary Action Count per Round"
          value={record.legendary_action_count}
          invalid={state.invalid.legendary_action_count}
          onCommit={(text) => type('legendary_action_count', text, parseWholeNumber(text, NUMBER_RULES.legendary_action_count), (r, v) => ({ ...r, legendary_action_count: v }))}
        />
      )}
    </div>
  );
}
