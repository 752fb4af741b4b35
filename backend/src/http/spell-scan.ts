// The spell library's outside sources: refreshing spells from the SRD
// reference service (one spell, or the whole library), and the PDF scan that
// streams its progress as one JSON object per line while it imports spells.
import { randomBytes } from 'node:crypto';
import { existsSync, readdirSync, rmSync } from 'node:fs';
import { mkdir, open, rm } from 'node:fs/promises';
import path from 'node:path';
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { toFiniteNumber } from '../../../frontend/shared/coerce';
import { AI_NOT_SET_UP, storedTextTarget, textTargetOf, type AiTimeouts } from '../ai/config';
import type { OwnerRule } from '../auth/owner';
import { AiError, baseAddress, redact } from '../ai/outbound';
import type { ScanLine } from '../../../frontend/protocol/spell-scan-http';
import { MAX_PASSES, MAX_SCAN_PAGES, runScan, type ScannedSpell } from '../ai/scan';
import { allSrdSpells, backfilledSpell, findSrdSpell, readRuleset, refreshedSpell, srdNameKey, type SrdSpell } from '../ai/srd';
import { errorMessage, type Logger } from '../log';
import type { AiSettingsStore } from '../store/ai-settings';
import type { Db } from '../store/db';
import { insertSpell, listSpells, spellById, updateSpell, type SpellRecord } from '../store/spells';
import { HttpError, handle, positiveId, uploadError } from './common';
import { dmGuard } from './dm-only';

export interface SpellScanRoutesDeps {
  db: Db;
  dataDir: string;
  cookieSecret: Buffer;
  owner: OwnerRule;
  logger: Logger;
  aiSettings: AiSettingsStore;
  timeouts: AiTimeouts;
  srdBaseUrl: string;
  /** Largest accepted PDF in bytes; 200 MB unless set. */
  maxPdfBytes?: number;
  now?: () => Date;
}

const MAX_EXAMPLES = 10;
const SCANNED_SOURCE = 'PDF scan';

/** A stored spell split into the columns the store keeps apart. */
function storedFields(spell: Record<string, unknown>) {
  const { id: _id, name, level, edition, ...rest } = spell;
  void _id;
  return { name: String(name), level: Number(level), edition: typeof edition === 'string' ? edition : '', rest };
}

const descriptionLength = (spell: Record<string, unknown>) => (typeof spell.description === 'string' ? spell.description.length : 0);

/** A whole number field of a form, bounded; `fallback` when it is not one. */
function formInt(value: unknown, min: number, max: number, fallback: number): number {
  const n = toFiniteNumber(value);
  return n === undefined || !Number.isInteger(n) ? fallback : Math.min(max, Math.max(min, n));
}

export function spellScanRoutes(deps: SpellScanRoutesDeps): express.Router {
  const { db, dataDir, logger, aiSettings, timeouts, srdBaseUrl } = deps;
  const maxPdfBytes = deps.maxPdfBytes ?? 200 * 1024 * 1024;
  const now = deps.now ?? (() => new Date());
  const requireDm = dmGuard(db, deps.cookieSecret);
  let scanning = false;
  // Work folders a stopped server left behind.
  const tmpDir = path.join(dataDir, 'tmp');
  if (existsSync(tmpDir)) {
    for (const entry of readdirSync(tmpDir)) if (/^scan-[0-9a-f]{16}$/.test(entry)) rmSync(path.join(tmpDir, entry), { recursive: true, force: true });
  }
  const router = express.Router();

  function srdFailure(err: unknown): never {
    if (!(err instanceof AiError)) throw err;
    logger.warn('srd reference failed', { status: err.status, error: err.message });
    throw new HttpError(err.status === 400 ? 400 : err.status === 504 ? 504 : 502, err.message);
  }

  router.post(
    '/spell-library/refresh-all-from-open5e',
    handle(async (req, res) => {
      requireDm(req);
      const ruleset = readRuleset((req.body as { ruleset?: unknown } | undefined)?.ruleset);
      let reference: SrdSpell[];
      try {
        reference = await allSrdSpells(srdBaseUrl, ruleset, { timeoutMs: timeouts.srdMs });
      } catch (err) {
        srdFailure(err);
      }
      const byName = new Map(reference.map((s) => [srdNameKey(s.name), s]));
      const summary = { updated: 0, unchanged: 0, missing: 0, failed: 0, ruleset, examples: [] as Array<{ name: string; oldLen: number; newLen: number }> };
      const stamp = now().toISOString();
      db.transaction(() => {
        for (const spell of listSpells(db, {})) {
          const srd = byName.get(srdNameKey(spell.name));
          if (!srd) {
            summary.missing += 1;
            continue;
          }
          const { spell: next, changed } = backfilledSpell(spell, srd);
          if (!changed) {
            summary.unchanged += 1;
            continue;
          }
          try {
            updateSpell(db, spell.id, storedFields(next), stamp);
          } catch (err) {
            summary.failed += 1;
            logger.warn('spell refresh failed', { spellId: spell.id, error: errorMessage(err) });
            continue;
          }
          summary.updated += 1;
          if (summary.examples.length < MAX_EXAMPLES && descriptionLength(next) !== descriptionLength(spell)) {
            summary.examples.push({ name: spell.name, oldLen: descriptionLength(spell), newLen: descriptionLength(next) });
          }
        }
      })();
      logger.info('spell library refreshed from the SRD', { ...summary, examples: summary.examples.length });
      res.json(summary);
    }),
  );

  router.post(
    '/spell-library/:id/refresh-from-open5e',
    handle(async (req, res) => {
      requireDm(req);
      const id = positiveId(req.params.id);
      const spell = id === undefined ? undefined : spellById(db, id);
      if (!spell) throw new HttpError(404, 'Spell not found');
      const ruleset = readRuleset((req.body as { ruleset?: unknown } | undefined)?.ruleset);
      let srd: SrdSpell | undefined;
      try {
        srd = await findSrdSpell(srdBaseUrl, ruleset, spell.name, { timeoutMs: timeouts.srdMs });
      } catch (err) {
        srdFailure(err);
      }
      if (!srd) throw new HttpError(404, `"${spell.name}" is not in the SRD ${ruleset} reference`);
      updateSpell(db, spell.id, storedFields(refreshedSpell(spell, srd)), now().toISOString());
      res.json(spellById(db, spell.id));
    }),
  );

  async function receivePdf(req: Request, res: Response, workDir: string): Promise<string> {
    if (!req.is('multipart/form-data')) throw new HttpError(400, 'Send the PDF as multipart/form-data');
    const form = multer({
      storage: multer.diskStorage({ destination: workDir, filename: (_req, _file, done) => done(null, 'upload.pdf') }),
      limits: { fileSize: maxPdfBytes, files: 1, fields: 12, fieldSize: 8 * 1024, parts: 13 },
    }).single('file');
    await new Promise<void>((resolve, reject) => form(req, res, (err: unknown) => (err ? reject(uploadError(err, maxPdfBytes, 'upload')) : resolve())));
    if (!req.file) throw new HttpError(400, 'No file was sent (form field "file")');
    const file = path.join(workDir, 'upload.pdf');
    const handle = await open(file, 'r');
    try {
      const head = Buffer.alloc(5);
      await handle.read(head, 0, 5, 0);
      if (head.toString('latin1') !== '%PDF-') throw new HttpError(400, 'The file is not a PDF');
    } finally {
      await handle.close();
    }
    return file;
  }

  router.post(
    '/spell-library/scan-pdf',
    handle(async (req, res) => {
      requireDm(req);
      if (scanning) throw new HttpError(409, 'A scan is already running; wait for it to finish');
      scanning = true;
      const workDir = path.join(dataDir, 'tmp', `scan-${randomBytes(8).toString('hex')}`);
      let streaming = false;
      const controller = new AbortController();
      res.once('close', () => controller.abort());
      try {
        await mkdir(workDir, { recursive: true });
        const pdfFile = await receivePdf(req, res, workDir);
        const body = req.body as Record<string, unknown>;
        // The owner may name the vision model's address; any other DM scans with the stored settings.
        const stored = aiSettings.read();
        let target;
        if (deps.owner.isOwner(req)) target = textTargetOf(body, stored);
        else if (stored) target = storedTextTarget(stored);
        else throw new HttpError(409, AI_NOT_SET_UP);
        try {
          baseAddress(target.baseUrl, 'vision model', target.provider === 'openai' ? 'https://api.openai.com' : '');
        } catch (err) {
          if (err instanceof AiError) throw new HttpError(400, err.message);
          throw err;
        }
        const passes = formInt(body.passes, 1, MAX_PASSES, 1);
        const minConsensus = formInt(body.minConsensus, 1, passes, 1);
        const maxPages = typeof body.maxPages === 'string' && /^\d{1,6}$/.test(body.maxPages) && Number(body.maxPages) > 0 ? Number(body.maxPages) : undefined;
        const ruleset = readRuleset(body.ruleset);

        res.status(200);
        res.setHeader('Content-Type', 'application/x-ndjson; charset=utf-8');
        res.setHeader('Cache-Control', 'no-store');
        res.setHeader('X-Accel-Buffering', 'no');
        res.flushHeaders();
        streaming = true;
        const emit = (event: ScanLine) => {
          if (!res.writableEnded && !res.destroyed) res.write(`${JSON.stringify(event)}\n`);
        };
        logger.info('spell scan started', { provider: target.provider, passes, minConsensus, maxPages: maxPages ?? MAX_SCAN_PAGES });
        const library = {
          names: () => new Set(listSpells(db, {}).map((s: SpellRecord) => srdNameKey(s.name))),
          importSpells: (spells: readonly ScannedSpell[]) => {
            const stamp = now().toISOString();
            db.transaction(() => {
              for (const { name, level, ...rest } of spells) insertSpell(db, { name, level, edition: '', rest: { ...rest, source: SCANNED_SOURCE } }, stamp);
            })();
          },
          srdSpell: (name: string) => findSrdSpell(srdBaseUrl, ruleset, name, { timeoutMs: timeouts.srdMs, signal: controller.signal }).catch(() => undefined),
        };
        try {
          await runScan(
            {
              pdfFile,
              workDir,
              target,
              passes,
              minConsensus,
              maxPages,
              ruleset,
              visionTimeoutMs: timeouts.visionMs,
              signal: controller.signal,
              onUnexpected: (page, err) => logger.error('spell scan page failed', { page, error: errorMessage(err) }),
            },
            library,
            (event) => {
              emit(event);
              if (event.kind === 'done') logger.info('spell scan finished', { pages: event.pages, imported: event.spellsImported });
            },
          );
        } catch (err) {
          const known = err instanceof AiError;
          if (!known) logger.error('spell scan failed', { error: errorMessage(err) });
          emit({ kind: 'error', error: known ? redact(err.message, [target.apiKey]) : 'The scan failed' });
        }
        // Gone before the client reads the end of the stream.
        await rm(workDir, { recursive: true, force: true });
        res.end();
      } catch (err) {
        if (!streaming) throw err;
        logger.error('spell scan failed', { error: errorMessage(err) });
        await rm(workDir, { recursive: true, force: true });
        res.end();
      } finally {
        scanning = false;
        await rm(workDir, { recursive: true, force: true });
      }
    }),
  );

  return router;
}
