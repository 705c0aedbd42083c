import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
  preprocess: vitePreprocess(),
  kit: {
    adapter: adapter({
      pages: process.env.NOTEWELL_UI_OUT ?? 'build',
      assets: process.env.NOTEWELL_UI_OUT ?? 'build',
      fallback: '200.html',
      strict: true,
    }),
    files: {
      appTemplate: 'app.html',
      assets: 'static',
      lib: 'lib',
      routes: 'routes',
      hooks: { client: 'hooks.client', server: 'hooks.server', universal: 'hooks' },
    },
    alias: {
      $engine: 'engine',
      $dashboard: 'dashboard',
      $accounts: 'accounts',
    },
    prerender: { handleHttpError: 'fail' },
  },
};

export default config;
