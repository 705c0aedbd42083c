// CI size of the sync soak: 100 rounds against notewell-sim (bench/soak/README.md).
import { it } from 'vitest';
import { runSoak } from './soakRun';
import { reportOrFail, soakSettings } from './soakSettings';

const settings = soakSettings({ rounds: 100, providerTimeoutMs: 1000, delayMs: 8000 });

it(`keeps decisions, items and syncing through ${settings.rounds} rounds of faults`, async () => {
  reportOrFail(await runSoak(settings));
}, 900_000);
