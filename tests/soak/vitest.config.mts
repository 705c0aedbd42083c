// The soak's own test files, one file at a time (each starts its own simulator).
import { uiEngineConfig } from './uiEngineConfig.mjs';

export default uiEngineConfig('soak', {
  include: ['tests/soak/**/*.test.ts', 'bench/soak/**/*.test.ts'],
  fileParallelism: false,
});
