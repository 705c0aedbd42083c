// The conformance check runs the UI's engine modules from outside ui/, as the soak does: the
// UI's aliases and its copy of Vitest; the references come from this folder's own packages.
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
  cacheDir: path.join(ui, 'node_modules/.vite/conformance'),
  resolve: {
    alias: [
      ...uiAliases,
      { find: /^vitest$/, replacement: path.join(ui, 'node_modules/vitest/dist/index.js') },
    ],
  },
  test: {
    include: ['tests/conformance/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    // Reading GitHub's description and gitbeaker's declarations takes a few seconds.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
} satisfies ViteUserConfig;
