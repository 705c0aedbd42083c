// CI size of the sync soak: 100 rounds against notewell-sim (bench/soak/README.md).
import { it } from 'vitest';
import { runSoak } from './soakRun';
import { reportOrFail, soakSettings } from './soakSettings';

it('keeps decisions, items and syncing through 100 syncs with injected faults', async () => {
  const settings = soakSettings({ rounds: 100, providerTimeoutMs: 1000, delayMs: 8000 });
  reportOrFail(await runSoak(settings));
}, 900_000);
