// The character builder on the Basic tab of a player character: race,
// class and subclass, level, background, class choices and multiclasses.
// Every step is a pure edit from frontend/rules/builder on the form's working
// copy; nothing is sent until the form is saved.
import { useEffect, useRef, type ReactNode } from 'react';
import { useRegistryVersion } from '../../plugins/react';
import { pluginRegistry, rulesRegistryOf } from '../../plugins/registry';
import { addPendingSpells, duePendingSpells, PRIMARY, reconcileClasses } from '../../rules/builder';
import { characterEdition } from '../../rules/character';
import type { CreatureRecord } from '../../rules/creature';
import { BackgroundRow } from './BackgroundPicker';
import { ClassChoicesPanel } from './ClassChoicesPanel';
import { ClassPickers, CoreTraits } from './ClassControls';
import { fetchInnateSpells, useCustomContent } from './data';
import { Multiclasses } from './Multiclasses';
import { RacePicker } from './RacePicker';
import './builder.css';

const rules = rulesRegistryOf(pluginRegistry);

export function CharacterBuilder(props: {
  record: CreatureRecord;
  change: (edit: (record: CreatureRecord) => CreatureRecord) => void;
  /** The same, for what the builder does by itself as the form opens (not the user's change). */
  settle: (edit: (record: CreatureRecord) => CreatureRecord) => void;
  /** The form's own Level and XP fields, placed after the core traits. */
  levelFields: ReactNode;
}) {
  const { record, change, settle } = props;
  // The first run of each pass below is the form opening, not the user's doing.
  const openingClasses = useRef(true);
  const openingSpells = useRef(true);
  const version = useRegistryVersion();
  const custom = useCustomContent();

  // Picking or levelling a class applies its automatic choices at once; also once on opening.
  const classes = JSON.stringify([
    record.char_class,
    record.char_subclass,
    record.char_level,
    (record.multiclasses ?? []).map((m) => [m.id, m.class, m.subclass, m.level]),
    characterEdition(record),
    version,
  ]);
  useEffect(() => {
    const apply = openingClasses.current ? settle : change;
    openingClasses.current = false;
    apply((r) => reconcileClasses(r, rules));
  }, [classes, change, settle]);

  // Innate spells the race grants at a level the character has now reached.
  const raceId = typeof record.race_state?.race_id === 'string' ? record.race_state.race_id : '';
  useEffect(() => {
    const apply = openingSpells.current ? settle : change;
    openingSpells.current = false;
    const due = duePendingSpells(record);
    if (due.length === 0) return;
    let live = true;
    void fetchInnateSpells(due).then((fetched) => {
      if (live) apply((r) => addPendingSpells(r, fetched.filter((f) => duePendingSpells(r).some((ref) => ref.name === f.ref.name))));
    });
    return () => {
      live = false;
    };
    // Only a new level or race calls for a look-up; the record itself is read at that moment.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [record.char_level, raceId]);

  return (
    <div className="cb">
      <RacePicker record={record} customRaces={custom.races} change={change} />
      <ClassPickers record={record} registry={rules} change={change} />
      <CoreTraits record={record} registry={rules} change={change} />
      {props.levelFields}
      <BackgroundRow record={record} customBackgrounds={custom.backgrounds} change={change} />
      <ClassChoicesPanel key={`${record.char_class}`} record={record} target={PRIMARY} registry={rules} change={change} />
      <Multiclasses record={record} registry={rules} change={change} />
    </div>
  );
}
