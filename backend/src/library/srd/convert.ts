// The build step's core: the dataset in, the seed rows and the report out.
// scripts/convert-srd.mjs runs it at build time; tests call it directly.
import { createHash } from 'node:crypto';
import { rmSync } from 'node:fs';
import { openDatabase } from '../../store/db';
import { creatureColumns } from '../../store/creatures';
import { spellKey } from '../../store/spells';
import { convertMonsters, type ConvertedCreature } from './monsters';
import { mergeReports, type ConversionReport } from './report';
import { creatureRowHash, seedBuiltins, spellRowHash, type SeedFile } from './seed';
import { convertSpells, type ConvertedSpell } from './spells';

export { reportText } from './report';

export interface Conversion {
  spells: ConvertedSpell[];
  creatures: ConvertedCreature[];
  report: ConversionReport;
}

export function convertSrd(spellDataset: unknown, monsterDataset: unknown): Conversion {
  const spells = convertSpells(spellDataset);
  const monsters = convertMonsters(monsterDataset, spells.spells);
  const keys = new Set<string>();
  const names = new Set<string>();
  for (const key of [...spells.spells.map((s) => s.key), ...monsters.creatures.map((c) => c.key)]) {
    if (keys.has(key)) throw new Error(`the key ${key} is used twice`);
    keys.add(key);
  }
  for (const { spell } of spells.spells) {
    if (names.has(spellKey(spell.name))) throw new Error(`the spell "${spell.name}" appears twice`);
    names.add(spellKey(spell.name));
  }
  return { spells: spells.spells, creatures: monsters.creatures, report: mergeReports(spells.report, monsters.report) };
}

/** The conversion as rows ready to store, with a version that changes whenever any row does. */
export function seedFile(conversion: Conversion): SeedFile {
  const spells = conversion.spells.map(({ key, spell }) => {
    const row = { name: spell.name, edition: spell.edition, level: spell.level, data: JSON.stringify(spell.rest) };
    return { key, ...row, hash: spellRowHash(row) };
  });
  const creatures = conversion.creatures.map(({ key, creature }) => {
    const row = creatureColumns(creature);
    return { key, ...row, hash: creatureRowHash(row) };
  });
  const version = createHash('sha256')
    .update(JSON.stringify([spells.map((s) => [s.key, s.hash]), creatures.map((c) => [c.key, c.hash])]))
    .digest('hex')
    .slice(0, 16);
  return { version, spells, creatures };
}

/**
 * A database with every migration applied and the seed in `seedDir` stored, and
 * nothing else (no secret, no session): a first start copies it instead of
 * migrating and seeding. One file, so that a plain copy takes all of it.
 */
export function buildSeededImage(file: string, seedDir: string, now: string): void {
  rmSync(file, { force: true });
  const db = openDatabase(file);
  try {
    seedBuiltins(db, seedDir, now);
    db.pragma('journal_mode = DELETE');
    db.exec('VACUUM');
  } finally {
    db.close();
  }
}
