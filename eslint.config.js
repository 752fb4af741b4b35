// Flat config. CommonJS because the repository root is not an ES module package.
const js = require('@eslint/js');
const { defineConfig, globalIgnores } = require('eslint/config');
const reactHooks = require('eslint-plugin-react-hooks');
const globals = require('globals');
const tseslint = require('typescript-eslint');

// These modules are bundled into the game server as well, so they stay free of
// view, canvas and socket code.
const PURE_MODULES = [
  'frontend/protocol/**',
  'frontend/shared/**',
  'frontend/rules/**',
  'frontend/map/geometry/**',
  'frontend/map/vision/**',
  'frontend/map/model/**',
  'frontend/map/tools/**',
  'frontend/plugins/registry.ts',
];
const VIEW_PACKAGES = ['react', 'react-dom', 'react-konva', 'konva', 'socket.io-client'];
// The page's socket lives in the protocol folder but is never bundled into the server.
const SOCKET_MODULES = ['frontend/protocol/socket.ts', 'frontend/protocol/socket.node.test.ts'];
// The dice roller and toast list are the rules' only views; the server never bundles them.
const RULES_VIEWS = ['frontend/rules/ui/**'];

function restrictImports(packages) {
  return {
    'no-restricted-imports': [
      'error',
      {
        patterns: [
          {
            group: packages.flatMap((name) => [name, `${name}/*`]),
            message: 'Pure modules are shared with the game server: no view, canvas or socket imports.',
          },
        ],
      },
    ],
  };
}

module.exports = defineConfig([
  globalIgnores(['**/dist/', 'frontend/dist-testbed/', '**/node_modules/', 'shell/', 'frontend/.vite/']),
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['**/*.{js,mjs,cjs,ts}'],
    ignores: ['frontend/**/*.{ts,tsx}'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['eslint.config.js', 'backend/src/index.js', 'backend/src/load-bundle.js'],
    languageOptions: { sourceType: 'commonjs' },
    rules: { '@typescript-eslint/no-require-imports': 'off' },
  },
  {
    files: ['frontend/**/*.{ts,tsx}'],
    ignores: ['frontend/vite.config.ts', 'frontend/vite.testbed.config.ts'],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ['frontend/**/*.tsx'],
    ...reactHooks.configs.flat.recommended,
  },
  {
    files: ['e2e/**/*.mjs'],
    // page.evaluate callbacks run in the browser.
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: PURE_MODULES,
    rules: restrictImports(VIEW_PACKAGES),
  },
  {
    files: SOCKET_MODULES,
    rules: restrictImports(VIEW_PACKAGES.filter((name) => name !== 'socket.io-client')),
  },
  {
    files: RULES_VIEWS,
    rules: restrictImports(VIEW_PACKAGES.filter((name) => name !== 'react' && name !== 'react-dom')),
  },
]);
