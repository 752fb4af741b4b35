// The DM's homebrew races, backgrounds and classes over HTTP: list, create,
// update, delete and export. The entries are shared by every session on this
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
