// The simulator's answers to the app's requests, and the app's GraphQL documents, held
// against references nobody here wrote: GitHub's OpenAPI description, GitHub's GraphQL
// schema and gitbeaker's GitLab types. Fails on any divergence the exception list does not
// excuse, and prints the report either way.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, test, vi } from 'vitest';
import { setCurrentSession } from '$engine/session';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend } from '$engine/storageBackend';
import { gitlabRepos, readDemoAccount } from '../soak/demoAccount';
import { startSimulator, type Simulator } from '../soak/simulator';
import { judge } from './exceptions';
import { readGitbeakerShapes } from './gitbeakerShapes';
import { checkGithubExchange, type Checked, type GithubLayout } from './githubCheck';
import { makeGithubRequests } from './githubRequests';
import {
  checkGitlabExchange,
  gitlabOperation,
  gitlabRoutes,
  gitlabSchemaNames,
} from './gitlabCheck';
import { makeGitlabRequests } from './gitlabRequests';
import { loadDescription } from './openapiDescription';
import { recordRequests, type Exchange } from './recorder';
import { conformanceReport } from './report';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const program = process.env.NOTEWELL_SIM ?? path.join(repo, 'build/release/sim/notewell-sim');

// Every kind of activity happens within the first seven ticks after start.
const ticks = 8;

// What the app requests; each must have been requested and answered with success.
const githubOperations = [
  'users/get-authenticated',
  'activity/list-notifications-for-authenticated-user',
  'issues/get',
  'pulls/get',
  'repos/get-commit',
  'repos/get-release',
  'issues/list-comments',
  'pulls/list-review-comments',
  'pulls/list-commits',
  'pulls/list-reviews',
  'repos/get-latest-release',
  'activity/mark-thread-as-read',
  'activity/mark-notifications-as-read',
];

interface CheckedExchange extends Checked {
  exchange: Exchange;
}

let simulator: Simulator | undefined;
let checked: CheckedExchange[] = [];

async function recordTheAppsRequests(base: string): Promise<Exchange[]> {
  const account = readDemoAccount(repo);
  vi.stubGlobal('__NOTEWELL_CONFIG__', {
    PUBLIC_SITE_URL: `${base}/site`,
    GITHUB_API_URL: `${base}/`,
    GITHUB_WEB_URL: `${base}/web/github`,
    GITLAB_DEFAULT_URL: base,
  });
  useStorageBackend(memoryBackend());
  setCurrentSession({
    githubUser: null,
    githubAccessToken: account.githubToken,
    gitlabUser: null,
    gitlabAccessToken: account.gitlabAccessToken,
  });
  const recorder = recordRequests();
  try {
    await makeGithubRequests(recorder, account.githubToken);
    await makeGitlabRequests(account.gitlabAccessToken, gitlabRepos(account, base));
    await recorder.settled();
  } finally {
    recorder.stop();
  }
  return [...recorder.exchanges];
}

beforeAll(async () => {
  simulator = await startSimulator(program, [], fetch);
  await simulator.tick(ticks);
  const exchanges = await recordTheAppsRequests(simulator.base);

  const description = loadDescription();
  const shapes = readGitbeakerShapes(gitlabSchemaNames);
  const layout: GithubLayout = {
    api: new URL(`${simulator.base}/`),
    web: new URL(`${simulator.base}/web/github`),
  };
  checked = exchanges.map((exchange) => ({
    exchange,
    ...(exchange.url.pathname.startsWith('/api/v4/')
      ? checkGitlabExchange(shapes, exchange)
      : checkGithubExchange(description, layout, exchange)),
  }));
});

afterAll(async () => {
  await simulator?.stop();
  vi.unstubAllGlobals();
});

describe('conformance', () => {
  test('the app made every request it makes, and the simulator answered each with success', () => {
    const answered = new Set(
      checked
        .filter(({ exchange }) => exchange.status >= 200 && exchange.status < 300)
        .map(({ operation }) => operation),
    );
    const made = (operation: string) =>
      [...answered].some((label) => label === operation || label.endsWith(`(${operation})`));
    const expected = [
      ...githubOperations,
      'POST /graphql (query { search })',
      ...gitlabRoutes.map(gitlabOperation),
    ];
    expect(expected.filter((operation) => !made(operation))).toEqual([]);
  });

  test('the answers and documents hold against the references, but for the listed exceptions', () => {
    const verdict = judge(checked.flatMap(({ divergences }) => divergences));
    const report = conformanceReport(
      verdict,
      checked.map(({ operation }) => operation),
    );
    console.log(report);
    expect(
      verdict.unexcused.length,
      'divergences the exception list does not excuse: see the report',
    ).toBe(0);
  });
});
