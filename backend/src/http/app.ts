import { STATUS_CODES } from 'node:http';
import path from 'node:path';
import express, { type ErrorRequestHandler, type Request, type Response, type NextFunction } from 'express';
import { errorMessage, type Logger } from '../log';
import { storageFailure } from '../store/failures';

/** Paths the web client routes itself; a reload or a shared link on any of them needs index.html. */
export const CLIENT_ROUTES = ['/', '/play', '/dm', '/spectate', '/edit-character'];

const MISSING_BUILD =
  'Wyrmhold: the web client is not built (index.html is missing from the web root). Run "npm run build" and reload.';

export interface HttpAppOptions {
  webRoot: string;
  logger: Logger;
  /** Uploaded images and sounds are served from here; undefined serves none. */
  dataDir?: string;
  /** Routers mounted under /api, in order. */
  api?: express.Router[];
  /** Paths under /api whose routers read their own JSON bodies (larger than 1 MB). */
  ownJsonBodies?: string[];
}

// Stored files: no directory listings, no dotfiles, no redirects to a slash.
const storedFiles = (root: string) =>
  express.static(root, { index: false, redirect: false, dotfiles: 'deny', fallthrough: false });

export function createHttpApp({ webRoot, logger, dataDir, api = [], ownJsonBodies = [] }: HttpAppOptions): express.Express {
  const app = express();
  app.disable('x-powered-by');
  // Behind no proxy: the client address is the socket's own.
  app.set('trust proxy', false);

  const json = express.json({ limit: '1mb' });
  app.use('/api', (req, res, next) => (ownJsonBodies.includes(req.path) ? next() : json(req, res, next)));
  for (const router of api) app.use('/api', router);
  app.use('/api', (_req, res) => {
    res.status(404).json({ error: 'Not found' });
  });

  if (dataDir) {
    app.use('/uploads', storedFiles(path.join(dataDir, 'uploads')));
    app.use('/sounds', storedFiles(path.join(dataDir, 'sounds')));
  }

  const sendIndex = (_req: Request, res: Response, next: NextFunction) => {
    res.sendFile('index.html', { root: webRoot, cacheControl: false, headers: { 'Cache-Control': 'no-cache' } }, (err) => {
      if (!err || res.headersSent) return;
      if ((err as NodeJS.ErrnoException).code === 'ENOENT' || (err as { status?: number }).status === 404) {
        res.status(503).type('text/plain').send(MISSING_BUILD);
        return;
      }
      next(err);
    });
  };
  app.get(CLIENT_ROUTES, sendIndex);

  const assetsDir = path.join(webRoot, 'assets') + path.sep;
  app.use(
    express.static(webRoot, {
      index: false,
      redirect: false,
      cacheControl: false,
      setHeaders(res, filePath) {
        // Build output under /assets/ carries a content hash in its name, so it never changes.
        res.setHeader(
          'Cache-Control',
          filePath.startsWith(assetsDir) ? 'public, max-age=31536000, immutable' : 'no-cache',
        );
      },
    }),
  );

  // A browser opening any other page (a stale or mistyped link) gets the client,
  // which sends it to the landing page; files and API paths stay 404.
  app.get(/^\/(?!api\/|uploads\/|sounds\/|assets\/|icons\/|socket\.io\/)[^.]*$/, (req, res, next) => {
    if (req.headers.accept?.includes('text/html')) {
      sendIndex(req, res, next);
      return;
    }
    next();
  });

  app.use((_req, res) => {
    res.status(404).type('text/plain').send('Not found');
  });

  const onError: ErrorRequestHandler = (err, req, res, next) => {
    if (res.headersSent) {
      next(err);
      return;
    }
    // A full disk or read-only store is said as such; any other failure crosses
    // the wire as its status text only, details stay in the log.
    const storage = storageFailure(err);
    const status = storage?.status ?? (typeof err?.status === 'number' && err.status >= 400 && err.status < 500 ? err.status : 500);
    if (status >= 500) logger.error('request failed', { method: req.method, path: req.path, error: errorMessage(err) });
    const text = storage?.message ?? STATUS_CODES[status] ?? 'Error';
    if (req.path.startsWith('/api/')) res.status(status).json({ error: text });
    else res.status(status).type('text/plain').send(text);
  };
  app.use(onError);

  return app;
}
