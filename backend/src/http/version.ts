// The server's version and the local network name the DM console builds an
// extra join address from. The name is the host's own plus ".local", as a
// multicast DNS responder on the machine would announce it; nothing is sent.
import os from 'node:os';
import express from 'express';

/** Kept equal to the version in backend/package.json (a test checks it). */
export const SERVER_VERSION = '1.9.20';

export function versionRoutes({ hostname = () => os.hostname() }: { hostname?: () => string } = {}): express.Router {
  const router = express.Router();
  router.get('/version', (_req, res) => {
    const name = hostname();
    res.json({ version: SERVER_VERSION, mdnsName: name, mdnsHost: name.endsWith('.local') ? name : `${name}.local` });
  });
  return router;
}
