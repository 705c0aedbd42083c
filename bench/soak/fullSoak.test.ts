// Full size of the sync soak: 1,000 rounds against notewell-sim (README.md beside this file).
import { it } from 'vitest';
import { runSoak } from '../../tests/soak/soakRun';
import { reportOrFail, soakSettings } from '../../tests/soak/soakSettings';

const settings = soakSettings({ rounds: 1000, providerTimeoutMs: 2000, delayMs: 10_000 });

it(
  `keeps decisions, items and syncing through ${settings.rounds} rounds of faults`,
  async () => {
    reportOrFail(await runSoak(settings));
  },
  4 * 3600_000,
);
