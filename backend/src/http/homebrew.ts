// The DM's homebrew races, backgrounds and classes over HTTP: list, create,
// update, delete, export and import. The entries are shared by every session on this
// server, so a change needs the proof of login of a DM of any session here;
// reads are open, as players pick these options in the character builder.
import express, { type Request } from 'express';
import type { Logger } from '../log';
import type { Db } from '../store/db';
import {
  deleteHomebrew,
  HOMEBREW_KINDS,
  homebrewById,
  insertHomebrew,
  listHomebrew,
  subraceCount,
  updateHomebrew,
  type HomebrewInput,
  type HomebrewKind,
} from '../store/homebrew';
import { homebrewInput } from '../content/homebrew';
import { HttpError, exportIds, handle, positiveId } from './common';
import { dmGuard } from './dm-only';

export interface HomebrewRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  logger: Logger;
  now?: () => Date;
}

const MAX_IDS = 1000;

interface ImportedEntry {
  input: HomebrewInput;
  /** The entry's id in the file, for its sub-races to name. */
  fileId: unknown;
  /** The file id of the parent race; null for a top-level entry. */
  parentRef: unknown;
}

/** The entries of an export file, each checked as a save would be; any fault refuses the file. */
function importedEntries(kind: HomebrewKind, body: unknown): ImportedEntry[] {
  const file = typeof body === 'object' && body !== null ? (body as Record<string, unknown>) : {};
  if (!Array.isArray(file.entries)) throw new HttpError(400, 'Not an export file: it has no list of entries');
  if (file.kind !== undefined && file.kind !== kind) throw new HttpError(400, `This file holds ${String(file.kind)}, not ${kind}`);
  if (file.entries.length === 0) throw new HttpError(400, 'The file holds no entries');
  if (file.entries.length > MAX_IDS) throw new HttpError(400, `At most ${MAX_IDS} entries per file`);
  const records = file.entries.map((e: unknown) => (typeof e === 'object' && e !== null ? (e as Record<string, unknown>) : {}));
  const parentOf = (entry: Record<string, unknown>) => (kind === 'races' && entry.parent_id !== null && entry.parent_id !== undefined ? entry.parent_id : null);
  const topLevel = new Set(records.filter((e) => parentOf(e) === null && e.id !== undefined).map((e) => e.id));
  const names = new Set<string>();
  return records.map((entry, i: number) => {
    const parentRef = parentOf(entry);
    if (parentRef !== null && !topLevel.has(parentRef)) throw new HttpError(400, `Entry ${i + 1}: its parent race is not a top-level race of the file`);
    const key = `${String(parentRef)}/${String(entry.name).trim().toLowerCase()}`;
    if (names.has(key)) throw new HttpError(400, `Entry ${i + 1}: the name ${String(entry.name)} comes twice`);
    names.add(key);
    let input: HomebrewInput;
    try {
      input = homebrewInput(kind, { name: entry.name, data: entry.data, ...(kind === 'races' && { edition: entry.edition, parent_id: null }) });
    } catch (err) {
      throw new HttpError(400, `Entry ${i + 1}: ${(err as Error).message}`);
    }
    return { input, fileId: entry.id, parentRef };
  });
}

export function homebrewRoutes(deps: HomebrewRoutesDeps): express.Router {
  const { db, cookieSecret, logger } = deps;
  const now = deps.now ?? (() => new Date());
  const router = express.Router();

  const requireDm = dmGuard(db, cookieSecret);

  function kindOf(req: Request): HomebrewKind {
    const kind = req.params.kind;
    if (!(HOMEBREW_KINDS as readonly string[]).includes(kind as string)) {
      throw new HttpError(404, 'Unknown kind; use races, backgrounds or classes');
    }
    return kind as HomebrewKind;
  }

  function entryId(req: Request, kind: HomebrewKind): number {
    const id = positiveId(req.params.id);
    if (id === undefined || !homebrewById(db, kind, id)) throw new HttpError(404, 'Entry not found');
    return id;
  }

  /** Sub-races hang under a top-level race only: one level deep. */
  function checkParent(input: HomebrewInput, selfId?: number): void {
    const parentId = input.parent_id;
    if (parentId === null || parentId === undefined) return;
    if (parentId === selfId) throw new HttpError(400, 'A race cannot be its own parent');
    const parent = homebrewById(db, 'races', parentId);
    if (!parent) throw new HttpError(400, `Parent race ${parentId} not found`);
    if (parent.parent_id !== null) throw new HttpError(400, 'A sub-race cannot have sub-races of its own');
    if (selfId !== undefined && subraceCount(db, selfId) > 0) {
      throw new HttpError(400, 'A race with sub-races cannot become a sub-race');
    }
  }


  router.get(
    '/custom/:kind',
    handle((req, res) => {
      res.json(listHomebrew(db, kindOf(req)));
    }),
  );

  router.get(
    '/custom/:kind/export',
    handle((req, res) => {
      const kind = kindOf(req);
      const ids = exportIds(req.query.ids, MAX_IDS, 'entry');
      const entries = [...new Set(ids)].map((id) => {
        const entry = homebrewById(db, kind, id);
        if (!entry) throw new HttpError(404, `Entry ${id} not found`);
        return entry;
      });
      res.setHeader('Content-Disposition', `attachment; filename="custom-${kind}.json"`);
      res.json({ format: 'wyrmhold-custom', version: 1, kind, entries });
    }),
  );

  router.post(
    '/custom/:kind',
    handle((req, res) => {
      const kind = kindOf(req);
      requireDm(req);
      const input = homebrewInput(kind, req.body);
      const id = db.transaction(() => {
        checkParent(input);
        return insertHomebrew(db, kind, input, now().toISOString());
      })();
      logger.info('homebrew entry created', { kind, id });
      res.status(201).json(homebrewById(db, kind, id));
    }),
  );

  // An export file of this kind, stored whole or not at all. Sub-races keep
  // their parent through the file's own ids; a name already taken refuses it.
  router.post(
    '/custom/:kind/import',
    handle((req, res) => {
      const kind = kindOf(req);
      requireDm(req);
      const entries = importedEntries(kind, req.body);
      const taken = new Set(listHomebrew(db, kind).map((e) => e.name.trim().toLowerCase()));
      const clashes = entries.filter((e) => e.parentRef === null && taken.has(e.input.name.trim().toLowerCase())).map((e) => e.input.name);
      if (clashes.length) throw new HttpError(409, `Already in the library: ${clashes.join(', ')}; rename or delete it first`);
      const ids = db.transaction(() => {
        const newIds = new Map<unknown, number>();
        const created: number[] = [];
        // Top-level entries first, so every sub-race finds its parent's new id.
        for (const e of [...entries.filter((x) => x.parentRef === null), ...entries.filter((x) => x.parentRef !== null)]) {
          const input = e.parentRef === null ? e.input : { ...e.input, parent_id: newIds.get(e.parentRef) ?? null };
          const id = insertHomebrew(db, kind, input, now().toISOString());
          if (e.fileId !== undefined) newIds.set(e.fileId, id);
          created.push(id);
        }
        return created;
      })();
      logger.info('homebrew entries imported', { kind, count: ids.length });
      res.status(201).json(ids.map((id) => homebrewById(db, kind, id)));
    }),
  );

  router.put(
    '/custom/:kind/:id',
    handle((req, res) => {
      const kind = kindOf(req);
      requireDm(req);
      const id = entryId(req, kind);
      const input = homebrewInput(kind, req.body);
      db.transaction(() => {
        checkParent(input, id);
        if (!updateHomebrew(db, kind, id, input, now().toISOString())) throw new HttpError(404, 'Entry not found');
      })();
      res.json(homebrewById(db, kind, id));
    }),
  );

  router.delete(
    '/custom/:kind/:id',
    handle((req, res) => {
      const kind = kindOf(req);
      requireDm(req);
      const id = entryId(req, kind);
      deleteHomebrew(db, kind, id);
      logger.info('homebrew entry deleted', { kind, id });
      res.status(204).end();
    }),
  );

  return router;
}
