import path from 'node:path';

export const DEFAULT_PORT = 3001;

export interface ServerConfig {
  port: number;
  /** Where every stored file lives; the shell passes VTT_DATA_DIR. */
  dataDir: string;
  /** The built web client (frontend/dist). */
  webRoot: string;
}

export class ConfigError extends Error {}

function parsePort(raw: string | undefined): number {
  if (raw === undefined || raw.trim() === '') return DEFAULT_PORT;
  const text = raw.trim();
  const port = Number(text);
  if (!/^\d+$/.test(text) || port > 65535) {
    throw new ConfigError(`PORT must be a TCP port number from 0 to 65535, got "${raw}"`);
  }
  return port;
}

/** Reads the environment; pure, so it does not create the data directory. */
export function readConfig(env: NodeJS.ProcessEnv, cwd: string, defaultWebRoot: string): ServerConfig {
  const dataDir = env.VTT_DATA_DIR?.trim();
  const webRoot = env.VTT_WEB_ROOT?.trim();
  return {
    port: parsePort(env.PORT),
    dataDir: dataDir ? path.resolve(cwd, dataDir) : cwd,
    webRoot: webRoot ? path.resolve(cwd, webRoot) : defaultWebRoot,
  };
}
