import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig, type Plugin } from 'vitest/config';
// @ts-expect-error: a plain ES module without type declarations
import { ICON_SVG, rasteriseIcons } from './scripts/icons.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));

// The icons are drawn once as SVG and rasterised into the build output.
function iconsFromSvg(): Plugin {
  return {
    name: 'wyrmhold-icons',
    apply: 'build',
    async generateBundle() {
      this.addWatchFile(fileURLToPath(ICON_SVG));
      for (const { file, png } of await rasteriseIcons()) {
        this.emitFile({ type: 'asset', fileName: file, source: png });
      }
    },
  };
}

export default defineConfig({
  root: here,
  publicDir: 'public',
  plugins: [react(), iconsFromSvg()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Entry files stay at /assets/index-<hash>.js|css; the shell and server rely on that layout.
    assetsDir: 'assets',
  },
  test: {
    environment: 'node',
    include: ['**/*.test.{ts,tsx,mjs}'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});
