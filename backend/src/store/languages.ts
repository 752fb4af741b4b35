// The known languages: the SRD languages seeded by a migration, and the custom
// ones players and the DM add.
import type { Db } from './db';

export interface KnownLanguage {
  name: string;
  slug: string;
  category: string;
  script: string | null;
}

const CATEGORY_ORDER = "CASE category WHEN 'standard' THEN 0 WHEN 'exotic' THEN 1 WHEN 'rare' THEN 2 ELSE 3 END";

export function listLanguages(db: Db): KnownLanguage[] {
  return db
    .prepare(`SELECT name, slug, category, script FROM languages ORDER BY ${CATEGORY_ORDER}, slug`)
    .all() as KnownLanguage[];
}

export function languageBySlug(db: Db, slug: string): KnownLanguage | undefined {
  return db.prepare('SELECT name, slug, category, script FROM languages WHERE slug = ?').get(slug) as
    | KnownLanguage
    | undefined;
}

export function customLanguageCount(db: Db): number {
  return (db.prepare("SELECT COUNT(*) AS n FROM languages WHERE category = 'custom'").get() as { n: number }).n;
}

/** Adds a custom language unless one with its slug exists; answers the stored one and whether it is new. */
export function addCustomLanguage(db: Db, name: string, slug: string): { language: KnownLanguage; created: boolean } {
  return db.transaction(() => {
    const existing = languageBySlug(db, slug);
    if (existing) return { language: existing, created: false };
    db.prepare("INSERT INTO languages (name, slug, category, script) VALUES (?, ?, 'custom', NULL)").run(name, slug);
    return { language: languageBySlug(db, slug)!, created: true };
  })();
}

export function customLanguageId(db: Db, slug: string): number | undefined {
  const row = db.prepare("SELECT id FROM languages WHERE slug = ? AND category = 'custom'").get(slug) as { id: number } | undefined;
  return row?.id;
}

/** Only custom languages can go; the seeded ones stay. */
export function deleteCustomLanguage(db: Db, id: number): boolean {
  return db.prepare("DELETE FROM languages WHERE id = ? AND category = 'custom'").run(id).changes > 0;
}
