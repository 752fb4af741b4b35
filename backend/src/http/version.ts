// The server's version, the attribution of its built-in content, and the local
// network name and addresses the DM console builds extra join addresses from
// (the walk-up QR code among them). The name is the host's own plus ".local",
// as a multicast DNS responder on the machine would announce it; nothing is sent.
import os from 'node:os';
import express from 'express';
import { CONTENT_ATTRIBUTIONS } from '../../../frontend/protocol/attribution';
import { lanAddresses } from '../net';

/** Kept equal to the version in backend/package.json (a test checks it). */
export const SERVER_VERSION = '1.9.20';

export function versionRoutes({
  hostname = () => os.hostname(),
  interfaces = () => os.networkInterfaces(),
}: { hostname?: () => string; interfaces?: () => ReturnType<typeof os.networkInterfaces> } = {}): express.Router {
  const router = express.Router();
  router.get('/version', (_req, res) => {
    const name = hostname();
    res.json({
      version: SERVER_VERSION,
      mdnsName: name,
      mdnsHost: name.endsWith('.local') ? name : `${name}.local`,
      lanAddresses: lanAddresses(interfaces()),
    });
  });
  return router;
}

/** Where the built-in rules content comes from, for the views that show its origin. */
export function attributionRoutes(): express.Router {
  const router = express.Router();
  router.get('/attribution', (_req, res) => {
    res.json({ content: CONTENT_ATTRIBUTIONS });
  });
  return router;
}
