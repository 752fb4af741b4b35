// Skills & Saves: proficiency and expertise boxes; the bonuses come from the rules.
import { SAVES, SKILLS } from '../../rules/catalogue/abilities';
import { abilityModifier, abilityModifierOf, signed } from '../../rules/derive';
import { setSaveProficient, setSkillProficient, toggleExpertise } from '../logic/edits';
import type { TabProps } from './context';
import { Section } from './inputs';

export function SkillsTab({ record, change }: TabProps) {
  return (
    <div className="cf-tab">
      <Section title="Saving Throws">
        {SAVES.map((save) => {
          const value = record[save.field];
          return (
            <label className="cf-row cf-skill" key={save.field}>
              <input type="checkbox" className="cf-box" checked={value !== null && value !== undefined} onChange={(e) => change((r) => setSaveProficient(r, save.field, e.target.checked))} />
              <span className="cf-grow">{save.ability}</span>
              <span>{signed(value ?? abilityModifierOf(record, save.ability))}</span>
            </label>
          );
        })}
      </Section>
      <Section title="Skills">
        {SKILLS.map((skill) => {
          const value = record[skill.field];
          const proficient = value !== null && value !== undefined;
          const expert = record.skill_expertise?.[skill.field] === true;
          return (
            <div className="cf-row cf-skill" key={skill.field}>
              <input
                type="checkbox"
                className="cf-box"
                title="Proficient"
                aria-label={`${skill.label} proficient`}
                checked={proficient}
                onChange={(e) => change((r) => setSkillProficient(r, skill.field, e.target.checked))}
              />
              <input
                type="checkbox"
                className="cf-box"
                title="Expertise (doubles proficiency)"
                aria-label={`${skill.label} expertise`}
                checked={proficient && expert}
                disabled={!proficient}
                onChange={() => change((r) => toggleExpertise(r, skill.field))}
              />
              <span className="cf-grow">
                {skill.label}
                {proficient && expert && ' (exp)'} <small className="cf-hint">({skill.ability.slice(0, 3).toUpperCase()})</small>
              </span>
              <span>{signed(value ?? abilityModifier(record[skill.ability]))}</span>
            </div>
          );
        })}
        <div className="cf-hint">☐ left = proficient · ☐ right = expertise (requires proficiency)</div>
      </Section>
    </div>
  );
}
