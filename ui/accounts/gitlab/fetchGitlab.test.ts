import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { storage, useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { installConfig, installFakeFetch, type RecordedRequest } from '$engine/testing/fakeFetch';
import { setCurrentSession } from '$engine/session';
import { ProviderError } from '$engine/providerRequest';
import { clearRateLimitHolds } from '$engine/rateLimitHold';
import { fetchGitlab } from './fetchGitlab';
import { GitlabRefreshError, refreshFailedMessage, refreshGitlabToken } from './refreshGitlabToken';

const now = 1_700_000_000_000;
const refreshAnswer = {
  access_token: 'fresh-access',
  refresh_token: 'fresh-refresh',
  expires_in: 7200,
  created_at: 1_700_000_100,
};

function storeAll(values: Record<string, string>) {
  for (const [key, value] of Object.entries(values)) storage.set(key, value);
}

const oauthStored = {
  'gitlab-access-token': 'stored-access',
  'gitlab-refresh-token': 'stored-refresh',
  'gitlab-expires-in': String(now + 60_000),
};
const expiredOauth = { ...oauthStored, 'gitlab-expires-in': String(now - 1) };

function isRefresh(request: RecordedRequest) {
  return request.url.startsWith('http://site.test/auth/gitlab/refresh');
}

let texts: ReturnType<typeof memoryBackend>;

beforeEach(() => {
  vi.useFakeTimers({ now });
  installConfig();
  texts = memoryBackend();
  useStorageBackend(texts);
});
afterEach(() => {
  clearRateLimitHolds();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  useStorageBackend(webStorageBackend);
  setCurrentSession(null);
});

describe('fetchGitlab request', () => {
  test.each([
    [
      'explicit option wins',
      { accessToken: 'opt' },
      { ...oauthStored, 'gitlab-pat': 'pat' },
      'opt',
    ],
    ['PAT before the OAuth token', {}, { ...oauthStored, 'gitlab-pat': 'pat' }, 'pat'],
    ['stored OAuth token', {}, oauthStored, 'stored-access'],
    ['session token when nothing is stored', {}, {}, 'session-access'],
  ])('token: %s', async (_name, options, stored, token) => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    storeAll(stored);
    setCurrentSession({
      githubUser: null,
      githubAccessToken: null,
      gitlabUser: { name: null, login: 'g', avatar: '' },
      gitlabAccessToken: 'session-access',
    });
    await fetchGitlab('user', options);
    expect(requests).toHaveLength(1);
    expect(requests[0]?.headers).toEqual({ Authorization: `Bearer ${token}` });
  });

  test('trims the final slashes of an instance address, also of a hostile one', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    await fetchGitlab('user', { domain: 'http://gitlab.test//' });
    await fetchGitlab('user', { domain: `http://gitlab.test${'/'.repeat(65_536)}x` });
    expect(requests[0]?.url).toBe('http://gitlab.test/api/v4/user');
    expect(requests[1]?.url.endsWith('/x/api/v4/user')).toBe(true);
  });

  test('no token at all sends "Bearer " alone', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    await fetchGitlab('user');
    expect(requests[0]?.headers.Authorization).toBe('Bearer ');
  });

  test.each([
    ['default instance', 'user', {}, {}, 'http://gitlab.test/api/v4/user'],
    [
      'stored instance',
      'projects/a%2Fb',
      { 'gitlab-url': 'https://git.corp.test' },
      {},
      'https://git.corp.test/api/v4/projects/a%2Fb',
    ],
    [
      'domain option',
      'user',
      { 'gitlab-url': 'https://git.corp.test' },
      { domain: 'https://other.test' },
      'https://other.test/api/v4/user',
    ],
    [
      'absolute address unchanged',
      'https://git.corp.test/api/v4/projects/1/notes',
      { 'gitlab-url': 'https://elsewhere.test' },
      {},
      'https://git.corp.test/api/v4/projects/1/notes',
    ],
  ])('address: %s', async (_name, path, stored, options, url) => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: [] }));
    storeAll(stored);
    await fetchGitlab(path, options);
    expect(requests[0]?.url).toBe(url);
  });

  test.each([
    ['the default instance', 'http://gitlab.test/api/v4/projects/1', {}, {}, true],
    ['another host', 'https://evil.test/api/v4/user', {}, {}, false],
    ['a host that only begins alike', 'http://gitlab.test.evil.test/api/v4/user', {}, {}, false],
    ['another port', 'http://gitlab.test:8443/api/v4/user', {}, {}, false],
    [
      'the stored instance',
      'https://git.corp.test/api/v4/user',
      { 'gitlab-url': 'https://git.corp.test/' },
      {},
      true,
    ],
    [
      'the default instance while another is stored',
      'http://gitlab.test/api/v4/user',
      { 'gitlab-url': 'https://git.corp.test' },
      {},
      false,
    ],
    [
      'the instance of the domain option',
      'https://other.test/api/v4/user',
      {},
      { domain: 'https://other.test' },
      true,
    ],
  ])(
    'credentials go to an absolute address on %s: %s',
    async (_name, path, stored, options, sent) => {
      const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
      storeAll({ ...stored, 'gitlab-access-token': 'secret' });
      await fetchGitlab(path, options);
      expect(requests[0]?.url).toBe(path);
      expect(requests[0]?.headers).toEqual(sent ? { Authorization: 'Bearer secret' } : {});
    },
  );

  test('a request elsewhere needs no refresh, so a due one is not made for it', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    storeAll(expiredOauth);
    await fetchGitlab('https://evil.test/avatar.png');
    expect(requests.map((request) => request.url)).toEqual(['https://evil.test/avatar.png']);
  });

  test('method, JSON body, no-store cache mode and no cookies', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    await fetchGitlab('projects/1', { method: 'POST', body: { a: 1 }, noCache: true });
    expect(requests[0]).toMatchObject({
      method: 'POST',
      body: '{"a":1}',
      cache: 'no-store',
      credentials: 'omit',
    });
  });

  test.each([
    ['GET', 200, { resolves: [{ id: 1 }] }],
    ['GET', 204, { resolves: undefined }],
    ['GET', 205, { resolves: undefined }],
    ['GET', 404, { rejects: '404' }],
    ['PATCH', 404, { resolves: undefined }],
  ] as const)('%s answered %i', async (method, status, outcome) => {
    installFakeFetch(() => ({ status, body: [{ id: 1 }] }));
    const call = fetchGitlab('projects/1/events', { method });
    if ('rejects' in outcome) {
      await expect(call).rejects.toMatchObject({
        message: outcome.rejects,
        kind: 'status',
        status: Number(outcome.rejects),
      });
    } else await expect(call).resolves.toEqual(outcome.resolves);
  });

  test.each([
    ['no connection', () => new TypeError('Failed to fetch'), 'network'],
    ['an answer that is not JSON', () => ({ status: 200, body: undefined }), 'malformed'],
  ] as const)('%s fails as a provider failure', async (_name, answer, kind) => {
    installFakeFetch(answer);
    const failure: unknown = await fetchGitlab('user').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ProviderError);
    expect(failure).toMatchObject({ kind });
  });

  test('a request without answer fails after 30 seconds', async () => {
    vi.stubGlobal('fetch', () => new Promise(() => {}));
    const outcome = fetchGitlab('user').then(
      () => 'answered',
      (error: unknown) => error,
    );
    await vi.advanceTimersByTimeAsync(29_999);
    await expect(Promise.race([outcome, 'waiting'])).resolves.toBe('waiting');
    await vi.advanceTimersByTimeAsync(1);
    await expect(Promise.race([outcome, 'waiting'])).resolves.toMatchObject({ kind: 'timeout' });
  });
});

describe('token refresh', () => {
  test.each([
    ['due one millisecond after expiry', now - 1, true],
    ['not due at exactly the expiry', now, false],
    ['not due before the expiry', now + 1, false],
  ])('%s', async (_name, expiry, due) => {
    const { requests } = installFakeFetch((request) =>
      isRefresh(request) ? { status: 200, body: refreshAnswer } : { status: 200, body: {} },
    );
    storeAll({ ...oauthStored, 'gitlab-expires-in': String(expiry) });
    await fetchGitlab('user', { accessToken: 'explicit' });
    expect(requests.map((request) => request.url)).toEqual(
      due
        ? [
            'http://site.test/auth/gitlab/refresh?refresh_token=stored-refresh',
            'http://gitlab.test/api/v4/user',
          ]
        : ['http://gitlab.test/api/v4/user'],
    );
    // A fresh token replaces even an explicitly given one.
    expect(requests.at(-1)?.headers.Authorization).toBe(
      due ? 'Bearer fresh-access' : 'Bearer explicit',
    );
  });

  test('a request whose token is not due leaves at once, without waiting a turn', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    storeAll(oauthStored);
    const answer = fetchGitlab('user');
    expect(requests.map((request) => request.url)).toEqual(['http://gitlab.test/api/v4/user']);
    await answer;
  });

  test('stores the three values of one answer, expiry in milliseconds', async () => {
    installFakeFetch(() => ({ status: 200, body: refreshAnswer }));
    storeAll(expiredOauth);
    await expect(refreshGitlabToken()).resolves.toBe('fresh-access');
    expect(texts.entries()).toEqual({
      'gitlab-access-token': '"fresh-access"',
      'gitlab-refresh-token': '"fresh-refresh"',
      'gitlab-expires-in': JSON.stringify(String((1_700_000_100 + 7200) * 1000)),
    });
  });

  test.each([
    ['a stored PAT', { ...expiredOauth, 'gitlab-pat': 'pat' }],
    ['no refresh token', { 'gitlab-expires-in': String(now - 1) }],
    ['no expiry', { 'gitlab-refresh-token': 'r' }],
  ])('never refreshes with %s', async (_name, stored) => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    storeAll(stored);
    await expect(refreshGitlabToken()).resolves.toBeUndefined();
    expect(requests).toHaveLength(0);
  });

  test.each([
    ['a 400 answer', true, () => ({ status: 400, body: { error: 'invalid_grant' } })],
    ['a 401 answer', true, () => ({ status: 401, body: {} })],
    ['a 503 answer', false, () => ({ status: 503, body: {} })],
    ['a 429 answer', false, () => ({ status: 429, body: {} })],
    ['an answer that is not JSON', false, () => ({ status: 200, body: undefined })],
    ['an answer without tokens', false, () => ({ status: 200, body: { error: 'invalid_grant' } })],
    ['no connection', false, () => new TypeError('Failed to fetch')],
  ] as const)(
    'fails on %s (refused: %s) and keeps the credentials',
    async (_name, refused, answer) => {
      const { requests } = installFakeFetch(answer);
      storeAll(expiredOauth);
      const before = texts.entries();
      const failure: unknown = await fetchGitlab('user').catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(GitlabRefreshError);
      expect(failure).toMatchObject({ message: refreshFailedMessage, refused });
      expect(requests.map((request) => isRefresh(request))).toEqual([true]);
      expect(texts.entries()).toEqual(before);
    },
  );

  test('a refresh without answer fails after 30 seconds as a passing failure', async () => {
    vi.stubGlobal('fetch', () => new Promise(() => {}));
    storeAll(expiredOauth);
    const outcome = refreshGitlabToken().catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(30_000);
    await expect(outcome).resolves.toMatchObject({ message: refreshFailedMessage, refused: false });
  });

  test('after a passing failure the next request refreshes again', async () => {
    let siteDown = true;
    const { requests } = installFakeFetch((request) => {
      if (!isRefresh(request)) return { status: 200, body: {} };
      return siteDown ? { status: 503, body: {} } : { status: 200, body: refreshAnswer };
    });
    storeAll(expiredOauth);
    await expect(fetchGitlab('user')).rejects.toThrow(refreshFailedMessage);
    siteDown = false;
    await fetchGitlab('user');
    expect(requests.filter(isRefresh)).toHaveLength(2);
    expect(requests.at(-1)?.headers.Authorization).toBe('Bearer fresh-access');
  });

  test('concurrent requests after expiry share one refresh of the single-use token', async () => {
    // Like GitLab, the website takes each refresh token once and revokes it on use.
    let usable = 'stored-refresh';
    const { requests } = installFakeFetch((request) => {
      if (!isRefresh(request)) return { status: 200, body: [] };
      if (new URL(request.url).searchParams.get('refresh_token') !== usable) {
        return { status: 400, body: { error: 'invalid_grant' } };
      }
      usable = refreshAnswer.refresh_token;
      return { status: 200, body: refreshAnswer };
    });
    storeAll(expiredOauth);
    await Promise.all(
      ['projects/1/events', 'projects/2/events', 'user'].map((path) => fetchGitlab(path)),
    );
    expect(requests.filter(isRefresh)).toHaveLength(1);
    expect(requests.filter((request) => !isRefresh(request)).map((r) => r.headers)).toEqual([
      { Authorization: 'Bearer fresh-access' },
      { Authorization: 'Bearer fresh-access' },
      { Authorization: 'Bearer fresh-access' },
    ]);
    expect(texts.entries()['gitlab-refresh-token']).toBe('"fresh-refresh"');
  });

  test('an answer that arrives after a sign-out stores nothing', async () => {
    installFakeFetch(() => ({ status: 200, body: refreshAnswer }));
    storeAll(expiredOauth);
    const renewal = refreshGitlabToken();
    for (const key of Object.keys(expiredOauth)) storage.remove(key);
    await renewal;
    expect(texts.entries()).toEqual({});
  });

  test('a forged refresh token cannot add parameters to the website address', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: refreshAnswer }));
    storeAll({ ...expiredOauth, 'gitlab-refresh-token': 'r&redirect=evil' });
    await refreshGitlabToken();
    expect(requests[0]?.url).toBe(
      'http://site.test/auth/gitlab/refresh?refresh_token=r%26redirect%3Devil',
    );
  });
});

describe('fetchGitlab rate limit', () => {
  test('a 429 with Retry-After holds every GitLab request until then', async () => {
    storeAll({ 'gitlab-pat': 'glpat-token' });
    const requests: string[] = [];
    vi.stubGlobal('fetch', async (url: string) => {
      requests.push(url);
      return requests.length === 1
        ? new Response('Retry later', { status: 429, headers: { 'Retry-After': '120' } })
        : new Response('[]', { status: 200 });
    });
    await expect(fetchGitlab('projects/1/events')).rejects.toMatchObject({ status: 429 });
    await vi.advanceTimersByTimeAsync(119_000);
    await expect(fetchGitlab('projects/2/events')).rejects.toMatchObject({ kind: 'held' });
    expect(requests).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1_000);
    await expect(fetchGitlab('projects/2/events')).resolves.toEqual([]);
    expect(requests).toHaveLength(2);
  });
});
