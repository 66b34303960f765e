import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [sveltekit()],
  build: {
    // Nothing is fetched at run time and the files are compressed once into the program, so
    // small assets stay files of their own instead of being inlined as base64.
    assetsInlineLimit: 0,
  },
  // The message catalogues live in the repository's i18n/ folder, beside web/.
  server: { fs: { allow: ['..'] } },
  test: {
    include: ['src/**/*.test.ts'],
    environment: 'node',
  },
});
