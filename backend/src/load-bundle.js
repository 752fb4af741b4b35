'use strict';
// Loads the server bundle as CommonJS, reusing V8's compiled code from the
// cache the build wrote beside it: compiling the bundle's libraries dominates
// start-up otherwise. A missing or stale cache only costs the compile.
const fs = require('node:fs');
const Module = require('node:module');
const path = require('node:path');
const vm = require('node:vm');

function loadBundle(file, { writeCache = false } = {}) {
  const cacheFile = `${file}.cache`;
  let cachedData;
  try {
    cachedData = fs.readFileSync(cacheFile);
  } catch {
    cachedData = undefined;
  }
  const script = new vm.Script(Module.wrap(fs.readFileSync(file, 'utf8')), {
    filename: file,
    cachedData,
    importModuleDynamically: vm.constants?.USE_MAIN_CONTEXT_DEFAULT_LOADER,
  });
  const mod = new Module(file, module);
  mod.filename = file;
  mod.paths = Module._nodeModulePaths(path.dirname(file));
  const dirname = path.dirname(file);
  script.runInThisContext().call(mod.exports, mod.exports, Module.createRequire(file), mod, file, dirname);
  mod.loaded = true;
  // After running, the cache also holds the functions start-up compiled lazily.
  if (writeCache) fs.writeFileSync(cacheFile, script.createCachedData());
  return mod.exports;
}

module.exports = { loadBundle };
