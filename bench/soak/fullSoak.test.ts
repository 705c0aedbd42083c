// Full size of the sync soak: 1,000 rounds against notewell-sim (README.md beside this file).
import { it } from 'vitest';
import { runSoak } from '../../tests/soak/soakRun';
import { reportOrFail, soakSettings } from '../../tests/soak/soakSettings';

it(
  'keeps decisions, items and syncing through 1,000 syncs with injected faults',
  async () => {
    const settings = soakSettings({ rounds: 1000, providerTimeoutMs: 2000, delayMs: 10_000 });
    reportOrFail(await runSoak(settings));
  },
  4 * 3600_000,
);
