'use strict';
// Launch entry: the desktop shell runs `node backend/src/index.js`. The server
// itself is the bundle that build.mjs makes from ./server.ts.
const fs = require('node:fs');
const path = require('node:path');
const { loadBundle } = require('./load-bundle');

const bundle = path.join(__dirname, '..', 'dist', 'server.js');
if (!fs.existsSync(bundle)) {
  console.error(`[wyrmhold] the game server is not built (${bundle} is missing): run "npm run build" first`);
  process.exit(1);
}

loadBundle(bundle)
  .main()
  .catch((err) => {
    console.error('[wyrmhold] the game server failed to start:', err);
    process.exit(1);
  });
