// Requests and GitHub quota of a first sync and of an unchanged sync of the UI's engine
// against notewell-sim, counted by the simulator (README.md beside bench/requests).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it, vi } from 'vitest';
import { gitlabRepos, readDemoAccount } from '../../tests/soak/demoAccount';
import { holdTheTick, startEngine } from '../../tests/soak/engineUnderTest';
import { startSimulator, type SimStats } from '../../tests/soak/simulator';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const simulator = path.resolve(repo, process.env.NOTEWELL_SIM || 'build/release/sim/notewell-sim');
// Past the list's X-Poll-Interval (60 s), as the loop's own period is.
const syncPeriodMs = 61_000;

interface Figure {
  requests: number;
  githubQuota: number;
  routes: Record<string, number>;
}

const isGitlabRoute = (route: string) => / \/api\/v4\//.test(route) || route.includes('/oauth/');

/** What happened between two stats answers; a 304 costs GitHub no quota. */
function difference(after: SimStats, before: SimStats): Figure {
  const figure: Figure = { requests: 0, githubQuota: 0, routes: {} };
  for (const [route, counts] of Object.entries(after.routes)) {
    for (const [status, total] of Object.entries(counts.by_status)) {
      const count = total - (before.routes[route]?.by_status[status] ?? 0);
      if (count <= 0) continue;
      figure.requests += count;
      figure.routes[`${route} ${status}`] = (figure.routes[`${route} ${status}`] ?? 0) + count;
      if (!isGitlabRoute(route) && status !== '304') figure.githubQuota += count;
    }
  }
  return figure;
}

function row(name: string, figure: Figure, goal: number | undefined): string {
  const ratio = goal === undefined ? '' : `${(figure.requests / goal).toFixed(2)}×`;
  const quotaGoal = goal === undefined ? '' : '0';
  return [
    name.padEnd(34),
    String(figure.requests).padStart(8),
    (goal === undefined ? '' : `1+P=${goal}`).padStart(7),
    ratio.padStart(6),
    String(figure.githubQuota).padStart(6),
    quotaGoal.padStart(5),
  ].join('  ');
}

function details(figure: Figure): string {
  return Object.entries(figure.routes)
    .sort(([a], [b]) => a.localeCompare(b))
    .map(([route, count]) => `    ${String(count).padStart(4)}  ${route}`)
    .join('\n');
}

it('counts the requests of a first and of an unchanged sync', async () => {
  const account = readDemoAccount(repo);
  const projects = account.gitlabProjects.length;
  const originalFetch = globalThis.fetch;
  const sim = await startSimulator(simulator, [], originalFetch);
  vi.spyOn(console, 'log').mockImplementation(() => {});
  try {
    vi.stubGlobal('__NOTEWELL_CONFIG__', {
      PUBLIC_SITE_URL: `${sim.base}/site`,
      GITHUB_API_URL: `${sim.base}/`,
      GITHUB_WEB_URL: `${sim.base}/web/github`,
      GITLAB_DEFAULT_URL: sim.base,
    });
    holdTheTick();
    // The engine's clock only: each sync comes a loop period after the one before.
    vi.useFakeTimers({ toFake: ['Date'], now: Date.now() });
    // A world with some history, as the demo has after a few minutes.
    await sim.tick(Number(process.env.BENCH_TICKS ?? 10));
    const start = await sim.stats();
    const engine = await startEngine({
      profile: { settings: { gitlabRepos: gitlabRepos(account, sim.base) } },
      addressCredentials: {
        github_access_token: account.githubToken,
        gitlab_access_token: account.gitlabAccessToken,
        gitlab_refresh_token: account.gitlabRefreshToken,
        gitlab_expires_in: String(Date.now() + 365 * 24 * 3600 * 1000),
      },
      providerTimeoutMs: 10_000,
      limitMs: 60_000,
    });
    const afterFirst = await sim.stats();
    const syncs: SimStats[] = [afterFirst];
    for (let count = 0; count < 2; count += 1) {
      vi.setSystemTime(Date.now() + syncPeriodMs);
      await engine.syncNow();
      syncs.push(await sim.stats());
    }
    engine.stop();

    const first = difference(afterFirst, start);
    const second = difference(syncs[1]!, syncs[0]!);
    const unchanged = difference(syncs[2]!, syncs[1]!);
    console.info(
      [
        `requests per sync (notewell-sim demo account, P = ${projects} watched GitLab projects)`,
        `${'sync'.padEnd(34)}  requests     goal   ratio   quota  goal`,
        row('first sync', first, undefined),
        row('unchanged sync (first after that)', second, 1 + projects),
        row('unchanged sync (the next one)', unchanged, 1 + projects),
        'ratio: requests / (1 + P); quota: GitHub requests that count against the rate limit',
        '',
        'first sync by route and status:',
        details(first),
        'unchanged sync (the next one) by route and status:',
        details(unchanged),
      ].join('\n'),
    );
    expect(engine.fetchError()).toBeNull();
  } finally {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    globalThis.fetch = originalFetch;
    await sim.stop();
  }
}, 120_000);
