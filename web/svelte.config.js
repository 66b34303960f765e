import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

// The C++ build passes folders of its own build tree, so that several build folders can build the
// pages at once; by hand, the pages go to web/build.
const pages = process.env.VARNEL_PAGES_DIR || 'build';

/** @type {import('@sveltejs/kit').Config} */
const config = {
  preprocess: vitePreprocess(),
  kit: {
    // The pages are a single-page app: every address the host does not know is answered with
    // index.html and routed here, so the fallback is the app itself.
    adapter: adapter({ pages, assets: pages, fallback: 'index.html', strict: true }),
    outDir: process.env.VARNEL_KIT_DIR || '.svelte-kit',
    // Served both under the web view's own scheme and over HTTP at any depth of path, so asset
    // addresses must not depend on where the document sits.
    paths: { relative: false },
    output: { bundleStrategy: 'split' },
  },
};

export default config;
