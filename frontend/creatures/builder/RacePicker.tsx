// "Race Picker": edition, race and sub-race of the built-in tables and the
// DM's custom races, a preview of the traits, and Apply / Remove.
import { useState } from 'react';
import { RULES_EDITIONS, type RulesEdition } from '../../rules/catalogue/vocabulary';
import type { RaceDefinition } from '../../rules/catalogue/races';
import { raceTraitPreview } from '../../rules/catalogue/races';
import { RACES } from '../../rules/catalogue/races';
import { applyRace, isRaceTag, racesOffered, raceSpellsToFetch, removeRace, TRAIT_LISTS } from '../../rules/builder';
import type { CreatureRecord } from '../../rules/creature';
import { fetchInnateSpells } from './data';
import { SelectField } from '../form/inputs';

const CATEGORY_LABEL: Record<string, string> = { specialAbility: 'Special', action: 'Action', bonusAction: 'Bonus', reaction: 'Reaction' };

export function RacePicker(props: {
  record: CreatureRecord;
  customRaces: readonly RaceDefinition[];
  change: (edit: (record: CreatureRecord) => CreatureRecord) => void;
}) {
  const { record, customRaces, change } = props;
  const [edition, setEdition] = useState<RulesEdition>('srd2024');
  const type = record.creature_type || 'Humanoid';
  // A choice holds for the edition and creature type it was made under; another offers other races.
  const scope = `${edition}|${type}`;
  const [pick, setPick] = useState({ scope, raceId: '', subId: '' });
  const [busy, setBusy] = useState(false);
  const raceId = pick.scope === scope ? pick.raceId : '';
  const subId = pick.scope === scope ? pick.subId : '';
  const setRaceId = (id: string) => setPick({ scope, raceId: id, subId: '' });
  const setSubId = (id: string) => setPick({ scope, raceId, subId: id });

  const offered = racesOffered(edition, type, customRaces);
  const race = offered.find((r) => r.id === raceId);
  const subs = race?.subraces ?? [];
  const sub = subs.find((s) => s.id === subId);
  const label = race?.subraceLabel ?? 'Sub-Race';
  const noneOfType = !RACES.some((r) => r.edition === edition && (r.creature_type ?? 'Humanoid') === type) && !customRaces.some((r) => (r.creature_type ?? 'Humanoid') === type);
  const raceEmpty = noneOfType ? 'No races for this Type' : offered.length === 0 ? 'None imported yet' : 'Choose a race…';
  const subEmpty = !race ? '—' : subs.length === 0 ? `No ${label.toLowerCase()}` : `Choose a ${label}…`;
  const hasRaceTraits = TRAIT_LISTS.some((list) => (record[list] ?? []).some((t) => isRaceTag(t.__source)));

  const apply = async () => {
    if (!race) return;
    setBusy(true);
    const fetched = await fetchInnateSpells(raceSpellsToFetch(record, race, sub));
    setBusy(false);
    change((r) => applyRace(r, race, sub, fetched));
    setRaceId('');
  };

  return (
    <section className="cf-section cb-race">
      <div className="cf-section-head">
        <h3>Race Picker</h3>
        <small className="cf-hint">{record.race_state?.race_id ? `Current: ${record.subtype}` : 'SRD races · auto-fills traits'}</small>
      </div>
      <div className="cf-grid">
        <SelectField label="Edition" value={edition} options={RULES_EDITIONS.map((e) => ({ value: e.id, label: e.label }))} onChange={(v) => setEdition(v as RulesEdition)} />
        <SelectField
          label="Race"
          name="race"
          value={raceId}
          disabled={noneOfType}
          options={[{ value: '', label: raceEmpty }, ...offered.map((r) => ({ value: r.id, label: r.name }))]}
          onChange={setRaceId}
        />
        <SelectField
          label={label}
          value={subId}
          disabled={!race || subs.length === 0}
          options={[{ value: '', label: subEmpty }, ...subs.map((s) => ({ value: s.id, label: s.name }))]}
          onChange={setSubId}
        />
      </div>
      {race && (
        <div className="cb-preview">
          <p className="cf-hint">The traits below will append to your stat block on Apply. Property rows like Size and Speed are skipped.</p>
          <ul className="cb-traits">
            {raceTraitPreview(race, sub).map((trait, i) => (
              <li key={i}>
                <span className="cb-tag">{CATEGORY_LABEL[trait.category ?? ''] ?? 'Special'}</span> <strong>{trait.name}</strong> — {trait.desc}
              </li>
            ))}
          </ul>
          <button type="button" className="ui-button ui-button-primary" disabled={busy || (subs.length > 0 && !sub)} onClick={() => void apply()}>
            Apply race traits
          </button>
        </div>
      )}
      {hasRaceTraits && (
        <button type="button" className="cf-link" onClick={() => change(removeRace)}>
          Remove current race traits
        </button>
      )}
    </section>
  );
}
