import { readFileSync } from 'node:fs';
import { sveltekit } from '@sveltejs/kit/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vitest/config';

// Loaded only when a page needs them (the logo animation's player, the overlay scrollbars, the
// widget gallery): they stay files of their own.
const loadedOnDemand = [
  '/node_modules/lottie-web/',
  '/node_modules/overlayscrollbars/',
  '/gallery/',
];

export default defineConfig(({ isSsrBuild }) => ({
  plugins: [sveltekit(), svelteTesting()],
  build: {
    reportCompressedSize: false,
    // Every other module of the pages goes into one script (and one style sheet): a page starts
    // from one file instead of some forty modules whose imports are found level by level, each
    // level a round trip to the desktop shell's document handler (or the network) before the
    // next is asked for. The pages share most of their code, so little is loaded that the page
    // does not use.
    rollupOptions: isSsrBuild
      ? {}
      : {
          output: {
            manualChunks: (id: string) =>
              loadedOnDemand.some((part) => id.includes(part)) ? undefined : 'app',
          },
        },
  },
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
}));
