// Reads the fields of a creature save, from a multipart body (text parts as the
// client's form encoding writes them) or from JSON, and checks each one, so
// that a bad field refuses the whole request before anything is stored.
import { isPlainObject, toBoolean, toFiniteNumber } from '../../../frontend/shared/coerce';
import { FieldError } from './field-error';
import {
  creatureFieldKind,
  decodeCreatureFormFields,
  NULL_FIELDS_PART,
} from '../../../frontend/rules/creature';

export { FieldError };

export const MAX_NAME = 200;

// Objects of the record; every other JSON field is a list.
const OBJECT_FIELDS = new Set([
  'hit_dice_used_by_type',
  'skill_expertise',
  'class_state',
  'background_state',
  'race_state',
  'resource_state',
  'spell_slots',
]);
// Kept by the server: ids, bookkeeping, and a portrait path only an upload sets.
const IGNORED_FIELDS = new Set(['id', 'session_id', 'created_at', 'updated_at', 'image_data', 'image_path']);
const FIELD_NAME = /^[A-Za-z_][A-Za-z0-9_]{0,63}$/;
const FORBIDDEN_NAMES = new Set(['__proto__', 'constructor', 'prototype']);
const CURRENCY = new Set(['currency_gp', 'currency_sp', 'currency_cp']);
const TEXT_COLUMNS = new Set(['player_owner', 'concentrating_on']);

function checkName(field: string): void {
  if (!FIELD_NAME.test(field) || FORBIDDEN_NAMES.has(field)) throw new FieldError(`"${field}" is not a field name`);
}

/** One field's value, decoded, checked against what the record holds there. */
function checkValue(field: string, value: unknown): unknown {
  if (field === 'name') {
    if (typeof value !== 'string' || value.trim() === '') throw new FieldError('Name is required');
    if (value.length > MAX_NAME) throw new FieldError(`Name is too long (at most ${MAX_NAME} characters)`);
    return value;
  }
  if (CURRENCY.has(field)) {
    if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < 0) {
      throw new FieldError(`${field} must be a whole number of at least 0`);
    }
    return value;
  }
  if (field === 'inventory') {
    if (!Array.isArray(value)) throw new FieldError('inventory must be a JSON list');
    return value;
  }
  if (TEXT_COLUMNS.has(field)) {
    if (value !== null && typeof value !== 'string') throw new FieldError(`${field} must be text`);
    // Owners are matched by their trimmed name.
    return field === 'player_owner' && value !== null ? value.trim() : value;
  }
  if (value === null) return null;
  switch (creatureFieldKind(field)) {
    case 'number':
      // An empty number input travels as empty text and is kept so.
      if (typeof value === 'number' || value === '') return value;
      throw new FieldError(`${field} must be a number`);
    case 'boolean':
      if (typeof value === 'boolean') return value;
      throw new FieldError(`${field} must be true or false`);
    case 'json':
      if (OBJECT_FIELDS.has(field) ? !isPlainObject(value) : !Array.isArray(value)) {
        throw new FieldError(`${field} must be a JSON ${OBJECT_FIELDS.has(field) ? 'object' : 'list'}`);
      }
      return value;
    default:
      return value;
  }
}

function checkAll(values: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const checked: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(values)) {
    if (IGNORED_FIELDS.has(field)) continue;
    checked[field] = checkValue(field, value);
  }
  return checked;
}

/**
 * The changes a multipart body describes. Every part must come once, as text;
 * JSON parts must parse; `__null_fields` names the fields set to null.
 */
export function formChanges(body: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const parts: Array<[string, string]> = [];
  for (const [field, value] of Object.entries(body)) {
    if (typeof value !== 'string') throw new FieldError(`Send "${field}" once, as a text field`);
    if (field !== NULL_FIELDS_PART) checkName(field);
    if (field === NULL_FIELDS_PART || creatureFieldKind(field) === 'json') {
      try {
        JSON.parse(value);
      } catch {
        throw new FieldError(`${field} is not valid JSON text`);
      }
    }
    // Form encoding turns every line break of a text into CR LF; the record holds LF.
    parts.push([field, value.replace(/\r\n/g, '\n')]);
  }
  const nulls = body[NULL_FIELDS_PART];
  if (typeof nulls === 'string') {
    const names: unknown = JSON.parse(nulls);
    if (!Array.isArray(names) || !names.every((n) => typeof n === 'string')) {
      throw new FieldError(`${NULL_FIELDS_PART} must be a JSON list of field names`);
    }
    for (const n of names as string[]) checkName(n);
  }
  return checkAll(decodeCreatureFormFields(parts));
}

/** The changes of a JSON body or of one record of an import file: values arrive parsed. */
export function jsonChanges(body: unknown): Record<string, unknown> {
  if (!isPlainObject(body)) throw new FieldError('Send a JSON object of creature fields');
  const values: Record<string, unknown> = {};
  for (const [field, raw] of Object.entries(body)) {
    checkName(field);
    let value = raw;
    const kind = creatureFieldKind(field);
    if (kind === 'number' && typeof raw === 'string' && raw !== '') value = toFiniteNumber(raw) ?? raw;
    else if (kind === 'boolean' && raw !== null) value = toBoolean(raw) ?? raw;
    else if (kind === 'json' && typeof raw === 'string') {
      try {
        value = JSON.parse(raw) as unknown;
      } catch {
        throw new FieldError(`${field} is not valid JSON text`);
      }
    }
    values[field] = value;
  }
  return checkAll(values);
}

/** Dice a bard may hand out as inspiration; the empty text means it was used. */
export const INSPIRATION_DIE = /^(?:d(?:4|6|8|10|12))?$/;
