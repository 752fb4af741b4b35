import { randomInt } from 'node:crypto';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { readConfig, ConfigError } from './config';
import { DataDirError, prepareDataDir as prepareDataFolders } from './data-dir';
import { createHttpApp } from './http/app';
import { createLogger, errorMessage, type Logger } from './log';
import { serverUrls } from './net';
import { CodeThrottle, LoginThrottle } from './auth/throttle';
import { cookieSecret, ownerKey } from './auth/dm-cookie';
import { isLoopback, ownerRule } from './auth/owner';
import { creatureRoutes } from './http/creatures';
import { homebrewRoutes } from './http/homebrew';
import { itemLibraryRoutes } from './http/item-library';
import { languageRoutes } from './http/languages';
import { mapRoutes } from './http/maps';
import { newSessionCode, sessionRoutes } from './http/sessions';
import { pluginRoutes } from './http/plugins';
import { soundRoutes } from './http/sounds';
import { spellRoutes } from './http/spells';
import { TERRAIN_IMPORT_PATH, terrainRoutes } from './http/terrain';
import { attributionRoutes, versionRoutes } from './http/version';
import { aiRoutes } from './http/ai';
import { settingsRoutes } from './http/settings';
import { spellScanRoutes } from './http/spell-scan';
import { DEFAULT_AI_TIMEOUTS, type AiTimeouts } from './ai/config';
import { DEFAULT_SRD_BASE_URL } from './ai/srd';
import { aiSettingsStore } from './store/ai-settings';
import { syncPluginFolders } from './plugins/sync';
import { attachRealtime } from './realtime/server';
import { runImportsInPlace } from './imports/run';
import { checkpoint, openDatabase, SchemaTooNewError, type Db } from './store/db';
import { DEFAULT_SEED_DIR, placeSeededImage, seedAtStart } from './library/srd/seed';

export { readConfig, ConfigError, DEFAULT_PORT } from './config';
export { CLIENT_ROUTES } from './http/app';
export { createLogger } from './log';
export { lanAddresses, serverUrls } from './net';
export { CodeThrottle, LoginThrottle } from './auth/throttle';
export { openDatabase, schemaVersion, SchemaTooNewError } from './store/db';
export { MIGRATIONS } from './store/migrations';
export { concentrationCheck, concentrationDc } from './realtime/concentration';
export { clientEventSchemas } from '../../frontend/protocol/schemas';

/** The bundle lives in backend/dist, the client build in frontend/dist. */
export const DEFAULT_WEB_ROOT = path.resolve(__dirname, '../../frontend/dist');

export interface ServerOptions {
  port: number;
  host?: string;
  webRoot: string;
  logger: Logger;
  /** Where the database and every stored file live. */
  dataDir: string;
  /** Accepted as the DM password of every session; unset or empty accepts nothing extra. */
  masterPassword?: string;
  now?: () => Date;
  throttle?: LoginThrottle;
  codeThrottle?: CodeThrottle;
  /** Which peer addresses sit at the owner's machine; loopback unless set (tests play a device on the network). */
  isOwnerAddress?: (address: string) => boolean;
  /** Largest accepted sound upload in bytes. */
  maxSoundBytes?: number;
  /** Largest accepted plugin archive in bytes. */
  maxPluginBytes?: number;
  /** Time limits of calls to AI providers and the SRD reference. */
  aiTimeouts?: Partial<AiTimeouts>;
  /** The SRD reference service's base address. */
  srdBaseUrl?: string;
  /** Largest PDF accepted for a spell scan, in bytes. */
  maxScanPdfBytes?: number;
  /** Where the built-in library seed lives (the build writes it beside the bundle); false: do not seed at this start. */
  builtinSeed?: string | false;
  /** Parse imports on the event loop rather than in the import worker: only for measuring the difference. */
  importsInPlace?: boolean;
}

export interface GameServer {
  /** The bound port; only meaningful once listen() has resolved (port 0 picks a free one). */
  readonly port: number;
  readonly db: Db;
  listen(): Promise<number>;
  close(): Promise<void>;
}

const DEFAULT_PORTRAIT = path.resolve(__dirname, '../assets/default_player.png');

/** The folders the server stores files in, and the default portrait players start with. */
export function prepareDataDir(dataDir: string): void {
  prepareDataFolders(dataDir, DEFAULT_PORTRAIT);
}

export function createServer(options: ServerOptions): GameServer {
  const { port, host = '0.0.0.0', webRoot, logger, dataDir } = options;
  const now = options.now ?? (() => new Date());
  prepareDataDir(dataDir);
  runImportsInPlace(options.importsInPlace ?? false);
  const dbFile = path.join(dataDir, 'wyrmhold.db');
  const seedDir = options.builtinSeed ?? DEFAULT_SEED_DIR;
  if (seedDir !== false) placeSeededImage(seedDir, dbFile);
  const db = openDatabase(dbFile);
  const throttle = options.throttle ?? new LoginThrottle();
  const codeThrottle = options.codeThrottle ?? new CodeThrottle();
  const masterPassword = options.masterPassword || undefined;

  if (seedDir !== false) seedAtStart(db, seedDir, now().toISOString(), logger);
  const secret = cookieSecret(db);
  const owner = ownerRule({ cookieSecret: secret, ownerKey: ownerKey(secret, masterPassword), isOwnerAddress: options.isOwnerAddress ?? isLoopback });
  const aiSettings = aiSettingsStore(db, dataDir);
  const aiTimeouts = { ...DEFAULT_AI_TIMEOUTS, ...options.aiTimeouts };
  const srdBaseUrl = options.srdBaseUrl || DEFAULT_SRD_BASE_URL;
  const pluginsDir = path.join(dataDir, 'plugins');
  syncPluginFolders(db, pluginsDir, logger, now().toISOString());
  const api = [
    sessionRoutes({ db, throttle, codeThrottle, cookieSecret: secret, ownerKey: owner.key, masterPassword, now }),
    mapRoutes({ db, dataDir, cookieSecret: secret, logger, now }),
    creatureRoutes({ db, dataDir, cookieSecret: secret, logger, now }),
    homebrewRoutes({ db, cookieSecret: secret, logger, now }),
    soundRoutes({ db, dataDir, cookieSecret: secret, logger, maxSoundBytes: options.maxSoundBytes }),
    languageRoutes({ db }),
    versionRoutes(),
    attributionRoutes(),
    terrainRoutes({ db, dataDir, cookieSecret: secret, logger }),
    spellRoutes({ db, cookieSecret: secret, logger, now }),
    itemLibraryRoutes(),
    pluginRoutes({ db, cookieSecret: secret, owner, logger, pluginsDir, now, maxArchiveBytes: options.maxPluginBytes }),
    spellScanRoutes({ db, dataDir, cookieSecret: secret, owner, logger, aiSettings, timeouts: aiTimeouts, srdBaseUrl, now, maxPdfBytes: options.maxScanPdfBytes }),
    settingsRoutes({ db, cookieSecret: secret, owner, logger, aiSettings }),
    aiRoutes({ db, cookieSecret: secret, owner, logger, aiSettings, timeouts: aiTimeouts }),
  ];
  const ownJsonBodies = [TERRAIN_IMPORT_PATH];
  const httpServer = http.createServer(createHttpApp({ webRoot, logger, dataDir, api, ownJsonBodies }));
  const io = attachRealtime(httpServer, {
    db,
    logger,
    throttle,
    codeThrottle,
    cookieSecret: secret,
    masterPassword,
    now: () => now().getTime(),
    randomInt: (min, max) => randomInt(min, max + 1),
    newSessionCode: () => newSessionCode(db),
  });
  let boundPort = 0;
  let closed = false;

  return {
    get port() {
      return boundPort;
    },
    db,
    listen() {
      return new Promise<number>((resolve, reject) => {
        const onError = (err: Error) => reject(err);
        httpServer.once('error', onError);
        httpServer.listen(port, host, () => {
          httpServer.off('error', onError);
          boundPort = (httpServer.address() as AddressInfo).port;
          resolve(boundPort);
        });
      });
    },
    async close() {
      if (closed) return;
      closed = true;
      // Closes every socket and the HTTP server; requests in flight finish first.
      await new Promise<void>((resolve) => io.close(() => resolve()));
      httpServer.closeAllConnections();
      checkpoint(db);
      db.close();
    },
  };
}

function listenErrorText(err: unknown, port: number): string {
  const code = (err as NodeJS.ErrnoException).code;
  if (code === 'EADDRINUSE') return `port ${port} is already in use`;
  if (code === 'EACCES') return `no permission to listen on port ${port}`;
  return errorMessage(err);
}

/** Runs the server as a process: configuration from the environment, stop on SIGTERM/SIGINT. */
export async function main(env: NodeJS.ProcessEnv = process.env): Promise<void> {
  const logger = createLogger();
  let config;
  try {
    config = readConfig(env, process.cwd(), DEFAULT_WEB_ROOT);
  } catch (err) {
    if (!(err instanceof ConfigError)) throw err;
    logger.error('invalid configuration', { error: err.message });
    process.exit(1);
  }

  const host = '0.0.0.0';
  let server: GameServer;
  try {
    server = createServer({
      port: config.port,
      host,
      webRoot: config.webRoot,
      logger,
      dataDir: config.dataDir,
      masterPassword: env.DM_MASTER_PASSWORD,
      srdBaseUrl: env.VTT_SRD_URL?.trim() || undefined,
      // For measuring a start without the seed; the next normal start seeds.
      builtinSeed: env.VTT_SRD_SEED === 'off' ? false : undefined,
    });
  } catch (err) {
    if (err instanceof DataDirError) {
      logger.error('cannot write the data directory', { dataDir: config.dataDir, directory: err.directory, error: err.message });
      process.exit(1);
    }
    const known = err instanceof SchemaTooNewError;
    logger.error('cannot open the database', { dataDir: config.dataDir, error: errorMessage(err) });
    process.exit(known ? 2 : 1);
  }
  try {
    await server.listen();
  } catch (err) {
    logger.error('cannot listen', { port: config.port, error: listenErrorText(err, config.port) });
    process.exit(1);
  }

  logger.info('listening', {
    port: server.port,
    host,
    urls: serverUrls(server.port, os.networkInterfaces()),
    dataDir: config.dataDir,
    webRoot: config.webRoot,
  });

  let stopping = false;
  const stop = (signal: NodeJS.Signals) => {
    if (stopping) {
      // A second signal means the user will not wait for open connections.
      process.exit(1);
    }
    stopping = true;
    logger.info('stopping', { signal });
    server.close().then(
      () => {
        logger.info('stopped', { signal });
        process.exit(0);
      },
      (err: unknown) => {
        logger.error('shutdown failed', { error: errorMessage(err) });
        process.exit(1);
      },
    );
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
