// Ability Scores: six scores, each with its modifier from the rules.
import { ABILITIES } from '../../rules/catalogue/abilities';
import { abilityModifierOf, signed } from '../../rules/derive';
import { setAbilityScore } from '../logic/edits';
import { NUMBER_RULES, parseWholeNumber } from '../logic/validation';
import type { TabProps } from './context';
import { TypedField } from './inputs';

export function AbilitiesTab({ record, state, type }: TabProps) {
  return (
    <div className="cf-tab cf-abilities">
      {ABILITIES.map((a) => (
        <div className="cf-ability" key={a.code}>
          <TypedField
            label={a.code}
            name={a.field}
            value={record[a.field]}
            invalid={state.invalid[a.field]}
            onCommit={(text) => type(a.field, text, parseWholeNumber(text, NUMBER_RULES[a.field]), (r, v) => setAbilityScore(r, a.code, v))}
          />
          <div className="cf-modifier" aria-label={`${a.name} modifier`}>
            {signed(abilityModifierOf(record, a.code))}
          </div>
        </div>
      ))}
    </div>
  );
}
