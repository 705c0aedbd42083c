// What both sizes of the soak share, and what the environment may change: SOAK_ROUNDS,
// SOAK_SEED and NOTEWELL_SIM (another notewell-sim program).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { SoakOptions } from './soakRun';

const repo = fileURLToPath(new URL('../..', import.meta.url));

function numberSetting(name: string, fallback: number): number {
  const text = process.env[name];
  if (text === undefined || text === '') return fallback;
  const value = Number(text);
  if (!Number.isInteger(value) || value < 0) throw new Error(`${name} must be a whole number`);
  return value;
}

export function soakSettings(size: {
  rounds: number;
  providerTimeoutMs: number;
  delayMs: number;
}): SoakOptions {
  return {
    rounds: numberSetting('SOAK_ROUNDS', size.rounds),
    seed: numberSetting('SOAK_SEED', 1),
    repo,
    simulator: path.resolve(repo, process.env.NOTEWELL_SIM || 'build/release/sim/notewell-sim'),
    providerTimeoutMs: size.providerTimeoutMs,
    delayMs: size.delayMs,
    faultShare: 0.1,
    faultyRoundShare: 0.5,
    progress: (line) => console.info(line),
  };
}

/** Prints the table and fails with the number of violations listed under it. */
export function reportOrFail(result: { report: string; violations: readonly string[] }): void {
  console.log(result.report);
  if (result.violations.length > 0) {
    throw new Error(`the soak found ${result.violations.length} violations (listed above)`);
  }
}
