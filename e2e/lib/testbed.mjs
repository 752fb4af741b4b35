// The real game server serving the testbed pages (frontend/dist-testbed). A
// missing build fails here with what to run, not as a blank page mid-test.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { startBackend } from './backend.mjs';
import { TESTBED } from './stage-testbed.mjs';

/** Starts the server once `page` (e.g. 'vision.html') has been built. */
export async function startTestbedBackend(page) {
  assert.ok(existsSync(path.join(TESTBED, 'testbed', page)), 'build the testbed first: npm run build:testbed -w frontend');
  return startBackend({ env: { VTT_WEB_ROOT: TESTBED } });
}
