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
import type { Divergence } from './divergence';
import { judge } from './exceptions';
import { readGitbeakerShapes } from './gitbeakerShapes';
import { checkGithubExchange, type GithubLayout } from './githubCheck';
import { makeGithubRequests } from './githubRequests';
import {
  checkGitlabExchange,
  gitlabOperation,
  gitlabRoutes,
  gitlabSchemaNames,
} from './gitlabCheck';
import { makeGitlabRequests } from './gitlabRequests';
import { findOperation, loadDescription } from './openapiDescription';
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

let simulator: Simulator | undefined;
let layout: GithubLayout;
let githubExchanges: Exchange[] = [];
let gitlabExchanges: Exchange[] = [];

beforeAll(async () => {
  const account = readDemoAccount(repo);
  simulator = await startSimulator(program, [], fetch);
  await simulator.tick(ticks);
  const base = simulator.base;
  layout = { api: new URL(`${base}/`), web: new URL(`${base}/web/github`) };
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
  const isGitlab = (exchange: Exchange) => exchange.url.pathname.startsWith('/api/v4/');
  githubExchanges = recorder.exchanges.filter((exchange) => !isGitlab(exchange));
  gitlabExchanges = recorder.exchanges.filter(isGitlab);
});

afterAll(async () => {
  await simulator?.stop();
  vi.unstubAllGlobals();
});

describe('conformance', () => {
  test('the app made every request it makes, and the simulator answered each with success', () => {
    const description = loadDescription();
    const answered = (exchange: Exchange) => exchange.status >= 200 && exchange.status < 300;
    const githubMade = new Set(
      githubExchanges
        .filter(answered)
        .map((exchange) => findOperation(description, exchange.method, exchange.url.pathname))
        .map((operation) => operation?.operationId),
    );
    const gitlabMade = new Set(
      gitlabExchanges
        .filter(answered)
        .map((exchange) => exchange.url.pathname.replace('/api/v4', ''))
        .flatMap((pathname) =>
          gitlabRoutes.filter((route) => {
            const parts = route.template.split('/');
            const wanted = pathname.split('/');
            return (
              parts.length === wanted.length &&
              parts.every((part, index) => part.startsWith(':') || part === wanted[index])
            );
          }),
        )
        .map(gitlabOperation),
    );
    const graphql = githubExchanges.filter(
      (exchange) => exchange.url.pathname === '/graphql' && answered(exchange),
    );
    expect(githubOperations.filter((operation) => !githubMade.has(operation))).toEqual([]);
    expect(
      gitlabRoutes.map(gitlabOperation).filter((operation) => !gitlabMade.has(operation)),
    ).toEqual([]);
    expect(graphql.length).toBeGreaterThan(0);
  });

  test('the answers and documents hold against the references, but for the listed exceptions', () => {
    const description = loadDescription();
    const shapes = readGitbeakerShapes(gitlabSchemaNames);
    const divergences: Divergence[] = [
      ...githubExchanges.flatMap((exchange) => checkGithubExchange(description, layout, exchange)),
      ...gitlabExchanges.flatMap((exchange) => checkGitlabExchange(shapes, exchange)),
    ];
    const verdict = judge(divergences);
    const report = conformanceReport(verdict, githubExchanges.length + gitlabExchanges.length);
    console.log(report);
    expect(verdict.unexcused.length, report).toBe(0);
  });
});
