// The soak: the real engine against notewell-sim through rounds of new activity, injected
// faults, syncs and user actions; then the faults stop and the end state is checked.
import { vi } from 'vitest';
import { gitlabRepos, readDemoAccount } from './demoAccount';
import { DecisionLedger } from './decisionLedger';
import { holdTheClock, holdTheTick, startEngine, type EngineUnderTest } from './engineUnderTest';
import { checkEndState } from './endState';
import { watchRequests } from './requestWatch';
import { startSimulator } from './simulator';
import { soakReport } from './soakReport';
import { Soak, syncLimitMs } from './soakRound';

export interface SoakOptions {
  /** Rounds of activity, faults, one sync and user actions. */
  rounds: number;
  seed: number;
  repo: string;
  /** The notewell-sim program. */
  simulator: string;
  /** The engine's deadline for one provider request. */
  providerTimeoutMs: number;
  /** Injected delays, far past the deadline: a request that waits for them hangs. */
  delayMs: number;
  /** Share of the requests of a faulty round that meet a fault, all kinds together. */
  faultShare: number;
  faultyRoundShare: number;
  /** Called every hundred rounds with a line on the progress. */
  progress?: (line: string) => void;
}

export interface SoakResult {
  report: string;
  violations: string[];
}

const farFuture = () => String(Date.now() + 365 * 24 * 3600 * 1000);

/** The engine logs every failure it handles; the soak counts them instead of printing them. */
function countConsoleErrors() {
  const counter = { count: 0 };
  const spies = [
    vi.spyOn(console, 'error').mockImplementation(() => void (counter.count += 1)),
    vi.spyOn(console, 'warn').mockImplementation(() => {}),
    vi.spyOn(console, 'log').mockImplementation(() => {}),
  ];
  return { counter, restore: () => spies.forEach((spy) => spy.mockRestore()) };
}

export async function runSoak(options: SoakOptions): Promise<SoakResult> {
  const account = readDemoAccount(options.repo);
  const originalFetch = globalThis.fetch;
  const sim = await startSimulator(
    options.simulator,
    ['--seed', String(options.seed)],
    originalFetch,
  );
  let engine: EngineUnderTest | undefined;
  let reference: EngineUnderTest | undefined;
  const consoleErrors = countConsoleErrors();
  try {
    vi.stubGlobal('__NOTEWELL_CONFIG__', {
      PUBLIC_SITE_URL: `${sim.base}/site`,
      GITHUB_API_URL: `${sim.base}/`,
      GITHUB_WEB_URL: `${sim.base}/web/github`,
      GITLAB_DEFAULT_URL: sim.base,
    });
    holdTheTick();
    holdTheClock();
    const watch = watchRequests(originalFetch, options.providerTimeoutMs + 1000);
    const limitMs = syncLimitMs(options);
    engine = await startEngine({
      profile: { settings: { gitlabRepos: gitlabRepos(account, sim.base) } },
      addressCredentials: {
        github_access_token: account.githubToken,
        gitlab_access_token: account.gitlabAccessToken,
        gitlab_refresh_token: account.gitlabRefreshToken,
        gitlab_expires_in: farFuture(),
      },
      providerTimeoutMs: options.providerTimeoutMs,
      limitMs,
    });

    const ledger = new DecisionLedger();
    const soak = new Soak(options, sim, engine, watch, ledger);
    soak.counts.syncs += 1;
    for (soak.round = 1; soak.round <= options.rounds; soak.round += 1) {
      await soak.playRound();
      if (soak.round % 100 === 0) {
        options.progress?.(`round ${soak.round}: ${soak.violations.length} violations so far`);
      }
    }

    const end = await checkEndState({ soak, account, limitMs });
    reference = end.reference;
    soak.counts.consoleErrors = consoleErrors.counter.count;
    const lateRequests = watch.late.map(
      (request) =>
        `request past its deadline: round ${request.round}, ${request.label} took ` +
        `${(request.durationMs / 1000).toFixed(1)} s`,
    );
    const violations = [...end.violations, ...soak.violations, ...lateRequests];
    const stats = await sim.stats();
    const report = soakReport({
      options,
      counts: soak.counts,
      end,
      stats,
      watch,
      ledger,
      violations,
    });
    return { report, violations };
  } finally {
    reference?.stop();
    engine?.stop();
    consoleErrors.restore();
    vi.useRealTimers();
    globalThis.fetch = originalFetch;
    vi.unstubAllGlobals();
    await sim.stop();
  }
}
