import type { ConcentrationCheckPayload } from '../../../frontend/protocol/records';

/** The Constitution save a concentrating creature makes when it takes damage. */
export function concentrationDc(damage: number): number {
  return Math.max(10, Math.floor(damage / 2));
}

export interface ConcentrationSubject {
  tokenId: number;
  hitPointsBefore: number;
  hitPointsAfter: number;
  /** The spell held, empty when the creature is not concentrating. */
  concentratingOn: string;
  conSaveBonus: number;
}

/** The check to send when a concentrating creature's token lost hit points, else nothing. */
export function concentrationCheck(subject: ConcentrationSubject): ConcentrationCheckPayload | undefined {
  const damage = subject.hitPointsBefore - subject.hitPointsAfter;
  const spellName = subject.concentratingOn.trim();
  if (!(damage > 0) || spellName === '') return undefined;
  return { tokenId: subject.tokenId, damage, spellName, dc: concentrationDc(damage), conSaveBonus: subject.conSaveBonus };
}
