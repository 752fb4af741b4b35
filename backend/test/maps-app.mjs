// The HTTP app with the sessions and maps routers, on an ephemeral port with a
// temporary data directory, for limits the game server does not let a test set
// (a small upload size); the same shape as startGame's answer.
import http from 'node:http';
import path from 'node:path';
import { silentLogger } from './game.mjs';
import { makeTempDir, removeDir } from './helpers.mjs';
import { loadSource } from './src-module.mjs';

const src = loadSource('http/app', 'http/sessions', 'http/maps', 'store/db', 'auth/dm-cookie', 'auth/throttle');

export async function startMapsApp(t, { maxUploadBytes } = {}) {
  const dataDir = makeTempDir();
  const webRoot = makeTempDir();
  const db = src.openDatabase(path.join(dataDir, 'wyrmhold.db'));
  const cookieSecret = src.cookieSecret(db);
  const logger = silentLogger();
  const api = [
    src.sessionRoutes({ db, throttle: new src.LoginThrottle(), cookieSecret, masterPassword: undefined, now: () => new Date() }),
    src.mapRoutes({ db, dataDir, cookieSecret, logger, maxUploadBytes }),
  ];
  const server = http.createServer(src.createHttpApp({ webRoot, logger, dataDir, api }));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(async () => {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    db.close();
    removeDir(dataDir);
    removeDir(webRoot);
  });
  return { base: `http://127.0.0.1:${server.address().port}`, db, dataDir, logger };
}
