import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { storage, useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { installConfig, installFakeFetch, type RecordedRequest } from '$engine/testing/fakeFetch';
import { setCurrentSession } from '$engine/session';
import { fetchGitlab } from './fetchGitlab';
import { refreshFailedMessage, refreshGitlabToken } from './refreshGitlabToken';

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

  test('method, JSON body and no-store cache mode', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: {} }));
    await fetchGitlab('projects/1', { method: 'POST', body: { a: 1 }, noCache: true });
    expect(requests[0]).toMatchObject({ method: 'POST', body: '{"a":1}', cache: 'no-store' });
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
    if ('rejects' in outcome) await expect(call).rejects.toThrow(new Error(outcome.rejects));
    else await expect(call).resolves.toEqual(outcome.resolves);
  });

  test('a transport failure propagates unchanged', async () => {
    installFakeFetch(() => new TypeError('Failed to fetch'));
    await expect(fetchGitlab('user')).rejects.toThrow('Failed to fetch');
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
    ['a 401 answer', () => ({ status: 401, body: {} })],
    ['an answer that is not JSON', () => ({ status: 200, body: undefined })],
    ['an answer without tokens', () => ({ status: 200, body: { error: 'invalid_grant' } })],
    ['a transport failure', () => new TypeError('Failed to fetch')],
  ])('fails with the fixed message on %s and sends nothing to GitLab', async (_name, answer) => {
    const { requests } = installFakeFetch(answer);
    storeAll(expiredOauth);
    const before = texts.entries();
    await expect(fetchGitlab('user')).rejects.toThrow(new Error(refreshFailedMessage));
    expect(requests.map((request) => isRefresh(request))).toEqual([true]);
    expect(texts.entries()).toEqual(before);
  });

  test('concurrent requests after expiry each refresh', async () => {
    const { requests } = installFakeFetch((request) =>
      isRefresh(request) ? { status: 200, body: refreshAnswer } : { status: 200, body: [] },
    );
    storeAll(expiredOauth);
    await Promise.all([fetchGitlab('projects/1/events'), fetchGitlab('projects/2/events')]);
    expect(requests.filter(isRefresh)).toHaveLength(2);
    expect(requests.filter((request) => !isRefresh(request)).map((r) => r.headers)).toEqual([
      { Authorization: 'Bearer fresh-access' },
      { Authorization: 'Bearer fresh-access' },
    ]);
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
