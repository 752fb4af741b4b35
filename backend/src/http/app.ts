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

/**
 * The web client's pages run only scripts of their own origin (plugin modules
 * are served from it too) and no inline script. Styles may be inline (React and
 * the canvas set them); fonts come from the public font service; images and
 * sounds may be data: and blob: URLs; the realtime channel needs ws:/wss:.
 */
export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self'",
  "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com",
  "font-src 'self' data: https://fonts.gstatic.com",
  "img-src 'self' data: blob:",
  "media-src 'self' data: blob:",
  "connect-src 'self' ws: wss:",
  "worker-src 'self'",
  "object-src 'none'",
  "base-uri 'self'",
  "form-action 'self'",
].join('; ');

// Stored files: no directory listings, no dotfiles, no redirects to a slash.
const storedFiles = (root: string) =>
  express.static(root, { index: false, redirect: false, dotfiles: 'deny', fallthrough: false });

export function createHttpApp({ webRoot, logger, dataDir, api = [], ownJsonBodies = [] }: HttpAppOptions): express.Express {
  const app = express();
  app.disable('x-powered-by');
  // Behind no proxy: the client address is the socket's own.
  app.set('trust proxy', false);
  // Every answer is taken as the type it declares: an upload is never sniffed into a page or script.
  app.use((_req, res, next) => {
    res.setHeader('X-Content-Type-Options', 'nosniff');
    next();
  });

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
    const headers = { 'Cache-Control': 'no-cache', 'Content-Security-Policy': CONTENT_SECURITY_POLICY };
    res.sendFile('index.html', { root: webRoot, cacheControl: false, headers }, (err) => {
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
  // The desktop shell's loading page carries its own inline script and is shown
  // by the shell from its embedded copy; every other page is the client's.
  const shellPage = path.join(webRoot, 'loading.html');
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
        if (filePath.endsWith('.html') && filePath !== shellPage) res.setHeader('Content-Security-Policy', CONTENT_SECURITY_POLICY);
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
