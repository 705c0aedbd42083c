import { readFileSync } from 'node:fs';
import { sveltekit } from '@sveltejs/kit/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [sveltekit(), svelteTesting()],
  build: { reportCompressedSize: false },
  // The product's version is set once, in the VERSION file beside the UI folder.
  define: {
    __NOTEWELL_VERSION__: JSON.stringify(
      readFileSync(new URL('../VERSION', import.meta.url), 'utf8').trim(),
    ),
  },
  // Loaded on demand by widgets; bundled up front so the dev server never reloads the page
  // when they are first imported.
  optimizeDeps: { include: ['overlayscrollbars', 'lottie-web/build/player/lottie_light_canvas'] },
  test: {
    include: ['{engine,dashboard,accounts,routes,lib}/**/*.test.ts'],
    // Component tests choose a DOM with a `@vitest-environment happy-dom` comment.
    environment: 'node',
    setupFiles: ['dashboard/widgets/testing/domSetup.ts'],
    testTimeout: 5000,
    hookTimeout: 5000,
  },
});
