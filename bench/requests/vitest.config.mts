// The request benchmark runs the UI's engine in Node, as the soak does.
import { uiEngineConfig } from '../../tests/soak/uiEngineConfig.mjs';

export default uiEngineConfig('bench-requests', {
  include: ['bench/requests/**/*.test.ts'],
});
