// The body fields of a spell record, one shape for the DM's editor, the PDF
// scan and the SRD reference, so each fills the same record. Type aliases,
// not interfaces, so a draft still passes where a plain record is wanted.

export type SpellDamageEntry = {
  damage: string;
  damage_type: string;
};

/** What the SRD reference knows of a spell. */
export type SrdSpellFields = {
  name: string;
  level: number;
  school: string;
  casting_time: string;
  range_area: string;
  duration: string;
  comp_v: boolean;
  comp_s: boolean;
  comp_m: boolean;
  comp_m_text: string;
  description: string;
  allowed_classes: string[];
  attack_save: '' | 'melee' | 'ranged' | 'save';
  save_ability: string;
  damage_entries: SpellDamageEntry[];
};

/** Every body field: the reference's and the DM's own. */
export type SpellFields = SrdSpellFields & {
  type: 'utility' | 'combat';
  extra_effects: string;
};
