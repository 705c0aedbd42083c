// Vitest settings for test files outside ui/ that run the UI's engine modules in Node (the
// soak, the conformance check): the UI's aliases and its copy of Vitest.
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

export function uiEngineConfig(
  cacheName: string,
  test: NonNullable<ViteUserConfig['test']>,
): ViteUserConfig {
  return {
    root: repo,
    cacheDir: path.join(ui, 'node_modules/.vite', cacheName),
    resolve: {
      alias: [
        ...uiAliases,
        // Test files outside ui/ find the UI's copy of Vitest.
        { find: /^vitest$/, replacement: path.join(ui, 'node_modules/vitest/dist/index.js') },
      ],
    },
    test: { environment: 'node', ...test },
  };
}
