import { mkdirSync } from 'node:fs';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { readConfig, ConfigError } from './config';
import { createHttpApp } from './http/app';
import { createLogger, errorMessage, type Logger } from './log';
import { serverUrls } from './net';

export { readConfig, ConfigError, DEFAULT_PORT } from './config';
export { CLIENT_ROUTES } from './http/app';
export { createLogger } from './log';
export { lanAddresses, serverUrls } from './net';

/** The bundle lives in backend/dist, the client build in frontend/dist. */
export const DEFAULT_WEB_ROOT = path.resolve(__dirname, '../../frontend/dist');

export interface ServerOptions {
  port: number;
  host?: string;
  webRoot: string;
  logger: Logger;
}

export interface GameServer {
  /** The bound port; only meaningful once listen() has resolved (port 0 picks a free one). */
  readonly port: number;
  listen(): Promise<number>;
  close(): Promise<void>;
}

export function createServer({ port, host = '0.0.0.0', webRoot, logger }: ServerOptions): GameServer {
  const httpServer = http.createServer(createHttpApp({ webRoot, logger }));
  let boundPort = 0;

  return {
    get port() {
      return boundPort;
    },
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
    close() {
      return new Promise<void>((resolve, reject) => {
        if (!httpServer.listening) {
          resolve();
          return;
        }
        // Node closes idle keep-alive connections here; requests in flight finish first.
        httpServer.close((err) => (err ? reject(err) : resolve()));
      });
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

  try {
    mkdirSync(config.dataDir, { recursive: true });
  } catch (err) {
    logger.error('cannot create the data directory', { dataDir: config.dataDir, error: errorMessage(err) });
    process.exit(1);
  }

  const host = '0.0.0.0';
  const server = createServer({ port: config.port, host, webRoot: config.webRoot, logger });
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
