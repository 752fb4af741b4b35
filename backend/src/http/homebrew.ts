// The DM's homebrew races, backgrounds and classes over HTTP: list, create,
// update, delete and export. The entries are shared by every session on this
// server, so a change needs the proof of login of a DM of any session here;
// reads are open, as players pick these options in the character builder.
import express, { type Request } from 'express';
import { z } from 'zod';
import { jsonProblem } from '../../../frontend/shared/json';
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
import { HttpError, exportIds, handle, positiveId } from './common';
import { dmGuard } from './dm-only';

export interface HomebrewRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  logger: Logger;
  now?: () => Date;
}

export const MAX_HOMEBREW_NAME = 120;
const MAX_DATA = { maxBytes: 512 * 1024, maxDepth: 12 };
const MAX_IDS = 1000;



const name = z
  .string('Name is required')
  .trim()
  .min(1, 'Name is required')
  .max(MAX_HOMEBREW_NAME, `Name is too long (at most ${MAX_HOMEBREW_NAME} characters)`);
const data = z
  .record(z.string(), z.unknown(), 'data must be a JSON object')
  .optional()
  .transform((value) => value ?? {});
const plainBody = z.object({ name, data }, 'Send a JSON object with name and data');
const raceBody = z.object(
  {
    name,
    data,
    edition: z
      .union([z.literal(''), z.null(), z.enum(['srd2014', 'srd2024', 'custom'])], {
        error: 'edition must be "srd2014", "srd2024" or "custom"',
      })
      .optional()
      .transform((value) => value || 'custom'),
    parent_id: z
      .number('parent_id must be a race id or null')
      .int('parent_id must be a race id or null')
      .positive('parent_id must be a race id or null')
      .nullable()
      .optional()
      .transform((value) => value ?? null),
  },
  'Send a JSON object with name, edition, parent_id and data',
);

/**
 * Resources of a class are told apart by their id; the editor derives an id
 * from the first letters typed, so two can collide. The first keeps its id,
 * later ones get "-2", "-3", … so ids already stored keep working.
 */
export function uniqueResourceIds(classData: Record<string, unknown>): Record<string, unknown> {
  const resources = classData.resources;
  if (!Array.isArray(resources)) return classData;
  const taken = new Set<string>();
  const fixed = resources.map((resource: unknown) => {
    if (typeof resource !== 'object' || resource === null || Array.isArray(resource)) return resource;
    const id = (resource as { id?: unknown }).id;
    if (typeof id !== 'string' || id === '') return resource;
    let unique = id;
    for (let n = 2; taken.has(unique); n++) unique = `${id}-${n}`;
    taken.add(unique);
    return unique === id ? resource : { ...resource, id: unique };
  });
  return { ...classData, resources: fixed };
}

/** A race, background or class as sent; an HttpError says what is wrong. */
export function homebrewInput(kind: HomebrewKind, body: unknown): HomebrewInput {
  // Checked as sent, before parsing copies it: a "__proto__" key must be refused, not merged.
  const raw = typeof body === 'object' && body !== null ? (body as { data?: unknown }).data : undefined;
  const problem = raw === undefined || raw === null ? null : jsonProblem(raw, MAX_DATA);
  if (problem) throw new HttpError(400, `data is not acceptable: ${problem}`);
  const parsed = (kind === 'races' ? raceBody : plainBody).safeParse(body);
  if (!parsed.success) throw new HttpError(400, parsed.error.issues[0]?.message ?? 'Invalid request');
  const input: HomebrewInput = parsed.data;
  if (kind === 'classes') input.data = uniqueResourceIds(input.data);
  return input;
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
