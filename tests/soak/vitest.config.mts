// The soak runs the UI's engine modules from outside ui/: the UI's aliases and packages, its
// own test files, one file at a time (each starts its own simulator).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { ViteUserConfig } from 'vitest/config';
import svelteConfig from '../../ui/svelte.config.js';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const ui = path.join(repo, 'ui');
const uiAliases = Object.entries(svelteConfig.kit?.alias ?? {}).map(([name, target]) => ({
  find: name,
  replacement: path.join(ui, target),
}));

export default {
  root: repo,
  cacheDir: path.join(ui, 'node_modules/.vite/soak'),
  resolve: {
    alias: [
      ...uiAliases,
      // Test files outside ui/ find the UI's copy of Vitest.
      { find: /^vitest$/, replacement: path.join(ui, 'node_modules/vitest/dist/index.js') },
    ],
  },
  test: {
    include: ['tests/soak/**/*.test.ts', 'bench/soak/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
  },
} satisfies ViteUserConfig;
