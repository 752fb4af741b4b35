// Pages that mount single pieces of the client with fixture data for the
// browser tests. Built into dist-testbed only; the shipped build never has them.
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

const here = fileURLToPath(new URL('.', import.meta.url));
const pages = Object.fromEntries(
  readdirSync(new URL('./testbed/', import.meta.url))
    .filter((file) => file.endsWith('.html'))
    .map((file) => [file.replace(/\.html$/, ''), fileURLToPath(new URL(`./testbed/${file}`, import.meta.url))]),
);

export default defineConfig({
  root: here,
  // Turns on the render counts of frontend/ui/render-count.ts.
  mode: 'testbed',
  publicDir: false,
  plugins: [react()],
  build: {
    outDir: 'dist-testbed',
    emptyOutDir: true,
    // One bundle per page is fine for tests.
    chunkSizeWarningLimit: 4096,
    rollupOptions: { input: pages },
  },
});
