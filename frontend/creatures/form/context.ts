// What every tab receives: the working copy and the ways to change it.
import type { CreatureRecord } from '../../rules/creature';
import type { RollRequest } from '../../rules/dice';
import type { FormState } from '../logic/working-copy';
import type { Parsed } from '../logic/validation';

export interface TabProps {
  state: FormState;
  record: CreatureRecord;
  playerCharacter: boolean;
  /** An edit of the record; the derived passes follow. */
  change: (edit: (record: CreatureRecord) => CreatureRecord) => void;
  /** A pass the form makes by itself as it opens: stored on Save, not a change for Cancel. */
  settle: (edit: (record: CreatureRecord) => CreatureRecord) => void;
  /** A typed value under `key`, accepted or refused by `parsed`. */
  type: <T>(key: string, text: string, parsed: Parsed<T>, write: (record: CreatureRecord, value: T) => CreatureRecord) => void;
  /** An edit that removes rows: refused texts under `prefix` are forgotten with it. */
  forget: (prefix: string, edit: (record: CreatureRecord) => CreatureRecord) => void;
  /** A change of the whole form state (stored-at-once actions). */
  update: (change: (state: FormState) => FormState) => void;
  /** Announces a roll on the table; the caller owns the socket. */
  onRoll?: (roll: RollRequest) => void;
  /** Says something in the form's message box (refusals such as the attunement limit). */
  say: (message: string) => void;
}
