// The conformance check runs the UI's engine modules as the soak does; the references come
// from this folder's own packages.
import { uiEngineConfig } from '../soak/uiEngineConfig.mjs';

export default uiEngineConfig('conformance', {
  include: ['tests/conformance/**/*.test.ts'],
  fileParallelism: false,
  // Reading GitHub's description and gitbeaker's declarations takes a few seconds.
  testTimeout: 60_000,
  hookTimeout: 60_000,
});
