import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { setCurrentSession } from './session';
import { fetchGithub } from './fetchGithub';
import { clearRateLimitHolds, rateLimitedUntil } from './rateLimitHold';
import { read } from './stores';
import { installConfig, installFakeFetch } from './testing/fakeFetch';

const signedIn = {
  githubUser: { name: 'Ada', login: 'ada', avatar: 'a.png' },
  githubAccessToken: 'session-token',
  gitlabUser: null,
  gitlabAccessToken: null,
};

beforeEach(() => installConfig());
afterEach(() => {
  setCurrentSession(null);
  clearRateLimitHolds();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('fetchGithub request', () => {
  test('relative paths go under the API base, absolute ones unchanged', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    await fetchGithub('user');
    await fetchGithub('https://api.example.test/repos/o/r/issues/1');
    installConfig({ GITHUB_API_URL: 'http://github-api.test/v3' });
    await fetchGithub('notifications');
    expect(requests.map((request) => request.url)).toEqual([
      'http://github-api.test/user',
      'https://api.example.test/repos/o/r/issues/1',
      'http://github-api.test/v3/notifications',
    ]);
  });

  test.each([
    ['explicit access token', { accessToken: 'explicit' }, signedIn, 'Bearer explicit'],
    ['session token read at call time', {}, signedIn, 'Bearer session-token'],
    ['no token at all', {}, null, 'Bearer '],
    ['PAT wins over every OAuth token', { pat: 'p4t', accessToken: 'x' }, signedIn, 'token p4t'],
  ])('credential: %s', async (_name, options, session, expected) => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    setCurrentSession(session);
    await fetchGithub('user', options);
    expect(requests[0]?.headers).toEqual({
      Accept: 'application/vnd.github+json',
      Authorization: expected,
    });
  });

  // Authenticated answers must never reach the web view's disk cache, whatever the caller asks.
  test('method, JSON body, no-store cache mode and no cookies on every request', async () => {
    const { requests } = installFakeFetch(() => ({ status: 205 }));
    await fetchGithub('notifications', { method: 'PUT', body: { read: true }, noCache: true });
    await fetchGithub('notifications');
    expect(requests[0]).toMatchObject({
      method: 'PUT',
      body: '{"read":true}',
      cache: 'no-store',
      credentials: 'omit',
    });
    expect(requests[1]).toMatchObject({
      method: 'GET',
      body: undefined,
      cache: 'no-store',
      credentials: 'omit',
    });
  });
});

describe('fetchGithub result', () => {
  test.each([
    ['GET', 200, { resolves: { login: 'ada' } }],
    ['GET', 204, { resolves: undefined }],
    ['PUT', 205, { resolves: undefined }],
    ['POST', 202, { resolves: undefined }],
    ['GET', 404, { rejects: '404' }],
    ['GET', 500, { rejects: '500' }],
    ['GET', 304, { rejects: '304' }],
    ['PATCH', 404, { resolves: undefined }],
    ['PATCH', 200, { resolves: undefined }],
  ] as const)('%s answered %i', async (method, status, outcome) => {
    installFakeFetch(() => ({ status, body: { login: 'ada' } }));
    const call = fetchGithub('user', { method });
    if ('rejects' in outcome) {
      await expect(call).rejects.toMatchObject({ kind: 'status', message: outcome.rejects });
    } else await expect(call).resolves.toEqual(outcome.resolves);
  });

  test('a transport failure fails every method, PATCH included', async () => {
    installFakeFetch(() => new TypeError('Failed to fetch'));
    await expect(fetchGithub('user')).rejects.toMatchObject({ kind: 'network' });
    await expect(fetchGithub('notifications/threads/1', { method: 'PATCH' })).rejects.toMatchObject(
      { kind: 'network' },
    );
  });

  test('a body that is not JSON is a malformed answer, not a transport failure', async () => {
    vi.stubGlobal('fetch', async () => new Response('{"login": "ad', { status: 200 }));
    await expect(fetchGithub('user')).rejects.toMatchObject({ kind: 'malformed' });
  });

  test('an exhausted rate limit is told apart from a refusal', async () => {
    vi.stubGlobal(
      'fetch',
      async () => new Response('{}', { status: 403, headers: { 'X-RateLimit-Remaining': '0' } }),
    );
    await expect(fetchGithub('user')).rejects.toMatchObject({ status: 403, rateLimited: true });
  });

  test('after a rate-limit answer nothing is sent to GitHub until its reset', async () => {
    vi.useFakeTimers({ toFake: ['Date'], now: Date.parse('2024-05-01T10:00:00Z') });
    const reset = Date.parse('2024-05-01T10:20:00Z');
    const limited = () =>
      new Response('{}', {
        status: 403,
        headers: { 'X-RateLimit-Remaining': '0', 'X-RateLimit-Reset': String(reset / 1000) },
      });
    const requests: string[] = [];
    vi.stubGlobal('fetch', async (url: string) => {
      requests.push(url);
      return requests.length === 1 ? limited() : new Response('{}', { status: 200 });
    });
    await expect(fetchGithub('user')).rejects.toMatchObject({ status: 403 });
    expect(read(rateLimitedUntil)).toBe(reset);
    await expect(fetchGithub('notifications')).rejects.toMatchObject({
      kind: 'held',
      rateLimited: true,
    });
    vi.setSystemTime(reset - 1000);
    await expect(fetchGithub('user')).rejects.toMatchObject({ kind: 'held' });
    expect(requests).toHaveLength(1);
    vi.setSystemTime(reset);
    await expect(fetchGithub('user')).resolves.toEqual({});
    expect(requests).toHaveLength(2);
    expect(read(rateLimitedUntil)).toBeNull();
  });

  test('a request that never ends fails after 30 seconds and is aborted', async () => {
    vi.useFakeTimers();
    let signal: AbortSignal | undefined;
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
      signal = init.signal ?? undefined;
      return new Promise(() => {});
    });
    const call = expect(fetchGithub('user')).rejects.toMatchObject({ kind: 'timeout' });
    await vi.advanceTimersByTimeAsync(30_000);
    await call;
    expect(signal?.aborted).toBe(true);
    vi.useRealTimers();
  });
});

describe('fetchGithub credentials', () => {
  test('go to the configured API only, never to another host named in an answer', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    setCurrentSession(signedIn);
    await fetchGithub('http://github-api.test/repos/o/r/issues/1');
    await fetchGithub('https://elsewhere.test/repos/o/r/issues/1', { pat: 'p4t' });
    expect(requests.map((request) => request.headers.Authorization)).toEqual([
      'Bearer session-token',
      undefined,
    ]);
  });
});
