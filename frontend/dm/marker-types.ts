// The DM marker types in palette order, with their labels. Their colours and
// map glyphs are the stage's (map/model/records.ts MARKER_KINDS).
import { markerKind } from '../map/model/records';

export const DM_MARKER_TYPES = [
  { type: 'text_label', label: 'Text Label' },
  { type: 'trap', label: 'Trap' },
  { type: 'hazard', label: 'Hazard' },
  { type: 'encounter', label: 'Encounter' },
  { type: 'ambush', label: 'Ambush' },
  { type: 'patrol', label: 'Patrol Route' },
  { type: 'secret_door', label: 'Secret Door' },
  { type: 'treasure', label: 'Treasure' },
  { type: 'magic', label: 'Magic Aura' },
  { type: 'poison', label: 'Poison/Disease' },
  { type: 'npc', label: 'NPC' },
  { type: 'reminder', label: 'Reminder' },
  { type: 'note', label: 'Note' },
] as const;

export type DmMarkerType = (typeof DM_MARKER_TYPES)[number]['type'];

/** A type's label; an unknown type reads as a note. */
export function markerTypeLabel(type: string): string {
  return DM_MARKER_TYPES.find((m) => m.type === type)?.label ?? 'Note';
}

export const markerIcon = (type: string): string => markerKind(type).emoji;
