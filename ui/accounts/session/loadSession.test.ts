import { isRedirect } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { fetchGithub } from '$engine/fetchGithub';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { installConfig, installFakeFetch, type RecordedRequest } from '$engine/testing/fakeFetch';
import { setCurrentSession } from '$engine/session';
import { get } from 'svelte/store';
import { accountQuestions } from './accountQuestions';
import { decideSession, loadSession } from './loadSession';
import { ada, fakePageActions, grace, storeAll } from './testing';

const now = 1_700_000_000_000;
const githubSignedIn = { 'github-user': ada, 'github-access-token': 'gh-token' };
const gitlabOAuth = {
  'gitlab-user': grace,
  'gitlab-access-token': 'gl-token',
  'gitlab-refresh-token': 'gl-refresh',
  'gitlab-expires-in': String(now + 60_000),
};
const expiredGitlab = { ...gitlabOAuth, 'gitlab-expires-in': String(now - 1) };

/** A fake GitHub, GitLab and companion website answering the calls of a session load. */
function providers(overrides: Partial<Record<'github' | 'gitlab' | 'refresh', number>> = {}) {
  return (request: RecordedRequest) => {
    if (request.url.startsWith('http://site.test/auth/gitlab/refresh')) {
      return {
        status: overrides.refresh ?? 200,
        body: { access_token: 'gl-fresh', refresh_token: 'r2', expires_in: 7200, created_at: 1 },
      };
    }
    if (request.url.includes('/api/v4/user')) {
      return {
        status: overrides.gitlab ?? 200,
        body: { name: 'Grace', username: 'grace', avatar_url: 'https://gitlab.test/grace.png' },
      };
    }
    return {
      status: overrides.github ?? 200,
      body: { name: 'Ada', login: 'ada', avatar_url: 'https://avatars.test/ada' },
    };
  };
}

const page = (address: string) => new URL(address, 'http://notewell.test');

let texts: ReturnType<typeof memoryBackend>;
let actions: ReturnType<typeof fakePageActions>;

beforeEach(() => {
  vi.useFakeTimers({ now });
  installConfig();
  texts = memoryBackend();
  useStorageBackend(texts);
  actions = fakePageActions();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  useStorageBackend(webStorageBackend);
  setCurrentSession(null);
  accountQuestions.set([]);
});

describe('routing', () => {
  const signedOut = {};
  const patWithoutUrl = { 'gitlab-user': grace, 'gitlab-pat': 'pat' };
  const patWithUrl = { ...patWithoutUrl, 'gitlab-url': 'https://git.corp.test' };
  const tokenWithoutUser = { 'github-access-token': 'gh-token' };

  test.each([
    ['signed in to GitHub', githubSignedIn, '/', { location: '/dashboard' }],
    ['signed in to GitHub', githubSignedIn, '/login', { location: '/dashboard' }],
    ['signed in to GitLab', gitlabOAuth, '/login', { location: '/dashboard' }],
    ['signed in to GitHub', githubSignedIn, '/deeplink', { signedIn: true }],
    ['signed in with a GitLab PAT', patWithUrl, '/dashboard', { signedIn: true }],
    ['signed out', signedOut, '/deeplink', { location: '/login' }],
    ['signed out', signedOut, '/dashboard', { location: '/login' }],
    ['signed out', signedOut, '/', { signedIn: false }],
    ['signed out', signedOut, '/login', { signedIn: false }],
    ['a GitLab PAT without "gitlab-url"', patWithoutUrl, '/dashboard', { location: '/login' }],
    [
      'a GitHub token whose user is refused',
      tokenWithoutUser,
      '/dashboard',
      { location: '/login' },
    ],
  ])('%s, opening %s', async (_name, stored, path, expected) => {
    installFakeFetch(providers({ github: 401 }));
    storeAll(stored);
    const outcome = await decideSession(page(path), actions);
    if ('location' in expected) {
      expect(outcome).toEqual({ kind: 'redirect', location: expected.location });
    } else {
      expect(outcome.kind).toBe('session');
      expect(outcome.kind === 'session' && outcome.session !== null).toBe(expected.signedIn);
    }
  });

  test('"/tray" gets no page data and nothing is read, written or fetched', async () => {
    const { requests } = installFakeFetch(providers());
    storeAll({ ...expiredGitlab, 'github-access-token': 'gh-token' });
    const before = texts.entries();
    await expect(loadSession(page('/tray?github_access_token=x'), actions)).resolves.toBe(
      undefined,
    );
    expect(requests).toEqual([]);
    expect(texts.entries()).toEqual(before);
    expect(actions.replaceAddress).not.toHaveBeenCalled();
  });

  test('the session holds exactly the four fields and feeds the provider clients', async () => {
    const { requests } = installFakeFetch(providers());
    storeAll({ ...githubSignedIn, ...patWithUrl });
    const data = await loadSession(page('/dashboard'), actions);
    expect(data).toEqual({
      session: {
        githubUser: ada,
        githubAccessToken: 'gh-token',
        gitlabUser: grace,
        gitlabAccessToken: null,
      },
    });
    await fetchGithub('notifications');
    expect(requests.at(-1)?.headers.Authorization).toBe('Bearer gh-token');
  });

  test('redirects are thrown as 302', async () => {
    installFakeFetch(providers());
    const failure: unknown = await loadSession(page('/dashboard'), actions).catch((e) => e);
    expect(isRedirect(failure) && [failure.status, failure.location]).toEqual([302, '/login']);
  });
});

describe('credentials and user records', () => {
  test('a GitHub token in the address is stored, leaves the address and brings the user', async () => {
    const { requests } = installFakeFetch(providers());
    const outcome = await decideSession(page('/login?github_access_token=tok%2B1'), actions);
    expect(outcome).toEqual({ kind: 'redirect', location: '/dashboard' });
    expect(actions.replaceAddress).toHaveBeenCalledWith('/dashboard');
    expect(requests).toMatchObject([
      { url: 'http://github-api.test/user', headers: { Authorization: 'Bearer tok+1' } },
    ]);
    expect(texts.entries()).toEqual({
      'github-access-token': '"tok+1"',
      'github-user': JSON.stringify(ada),
    });
  });

  test('empty hand-over values and other keys change nothing', async () => {
    installFakeFetch(providers());
    storeAll(githubSignedIn);
    await decideSession(page('/dashboard?github_access_token=&code=1'), actions);
    expect(texts.entries()['github-access-token']).toBe('"gh-token"');
    expect(actions.replaceAddress).not.toHaveBeenCalled();
  });

  test('stored users are not fetched again', async () => {
    const { requests } = installFakeFetch(providers());
    storeAll({ ...githubSignedIn, ...gitlabOAuth });
    await decideSession(page('/dashboard'), actions);
    expect(requests).toEqual([]);
  });

  test('a PAT without "gitlab-url" still fetches the user from the default instance', async () => {
    const { requests } = installFakeFetch(providers());
    storeAll({ 'gitlab-pat': 'pat' });
    const outcome = await decideSession(page('/login'), actions);
    expect(outcome).toEqual({ kind: 'session', session: null });
    expect(requests).toMatchObject([
      { url: 'http://gitlab.test/api/v4/user', headers: { Authorization: 'Bearer pat' } },
    ]);
    expect(texts.entries()['gitlab-user']).toBe(JSON.stringify(grace));
  });

  test('the GitLab OAuth token wins over a PAT for the user request', async () => {
    const { requests } = installFakeFetch(providers());
    storeAll({ 'gitlab-access-token': 'gl-token', 'gitlab-pat': 'pat' });
    await decideSession(page('/login'), actions);
    expect(requests[0]?.headers.Authorization).toBe('Bearer gl-token');
  });

  test('GitHub user first, then GitLab user, one after the other', async () => {
    const { requests } = installFakeFetch(providers());
    storeAll({ 'github-access-token': 'gh', 'gitlab-access-token': 'gl' });
    await decideSession(page('/login'), actions);
    expect(requests.map((request) => request.url)).toEqual([
      'http://github-api.test/user',
      'http://gitlab.test/api/v4/user',
    ]);
  });
});

describe('GitLab token refresh during the load', () => {
  test('an expired token is renewed before the session is built', async () => {
    installFakeFetch(providers());
    storeAll(expiredGitlab);
    const outcome = await decideSession(page('/dashboard'), actions);
    expect(outcome).toMatchObject({ session: { gitlabAccessToken: 'gl-fresh' } });
  });

  test.each([
    ['GitHub still signed in: reload', githubSignedIn, { kind: 'reload' }],
    ['nobody else signed in: "/login"', {}, { kind: 'redirect', location: '/login' }],
  ])('a refused refresh token signs out of GitLab; %s', async (_name, others, outcome) => {
    installFakeFetch(providers({ refresh: 400 }));
    storeAll({ ...others, ...expiredGitlab, 'gitlab-url': 'https://gitlab.test' });
    await expect(decideSession(page('/dashboard'), actions)).resolves.toEqual(outcome);
    expect(Object.keys(texts.entries()).sort()).toEqual(
      [...Object.keys(others), 'gitlab-url'].sort(),
    );
    expect(actions.reload).toHaveBeenCalledTimes(outcome.kind === 'reload' ? 1 : 0);
  });

  const noConnectionToTheSite = (request: RecordedRequest) =>
    request.url.startsWith('http://site.test/')
      ? new TypeError('Failed to fetch')
      : providers()(request);
  test.each([
    ['a 503 answer', providers({ refresh: 503 })],
    ['no connection', noConnectionToTheSite],
  ])(
    'a refresh failing for a passing reason (%s) keeps GitLab signed in',
    async (_name, answer) => {
      installFakeFetch(answer);
      storeAll({ ...githubSignedIn, ...expiredGitlab });
      const before = texts.entries();
      const outcome = await decideSession(page('/dashboard'), actions);
      expect(outcome).toMatchObject({
        kind: 'session',
        session: { gitlabUser: grace, gitlabAccessToken: 'gl-token' },
      });
      expect(texts.entries()).toEqual(before);
      expect(actions.reload).not.toHaveBeenCalled();
    },
  );

  test('a failed refresh takes the credentials out of the address before reloading', async () => {
    installFakeFetch(providers({ refresh: 400 }));
    storeAll(githubSignedIn);
    const address =
      '/dashboard?gitlab_access_token=a&gitlab_refresh_token=r&gitlab_expires_in=' + (now - 1);
    await decideSession(page(address), actions);
    expect(actions.replaceAddress).toHaveBeenCalledWith('/dashboard');
    expect(actions.replaceAddress.mock.invocationCallOrder[0]).toBeLessThan(
      actions.reload.mock.invocationCallOrder[0] ?? 0,
    );
  });
});

describe('credentials in the address while signed in', () => {
  const mallory = { name: 'Mallory', login: 'mallory', avatar_url: 'https://avatars.test/m' };

  function answer(request: RecordedRequest) {
    const token = request.headers.Authorization;
    if (token === 'Bearer evil') return { status: 200, body: mallory };
    if (token === 'Bearer evil-gl') return { status: 200, body: { username: 'mallory' } };
    return { status: 401 };
  }

  test.each([
    ['a GitHub token', githubSignedIn, '/dashboard?github_access_token=evil', 'github'],
    [
      'a GitLab OAuth token',
      gitlabOAuth,
      '/login?gitlab_access_token=evil-gl&gitlab_refresh_token=r&gitlab_expires_in=9',
      'gitlab',
    ],
  ])(
    '%s waits for the user: the page shows the current account, declining keeps it',
    async (_name, signedIn, address, provider) => {
      installFakeFetch(answer);
      storeAll(signedIn);
      const before = texts.entries();

      const outcome = await decideSession(page(address), actions);
      expect(outcome).toMatchObject({
        kind: address.startsWith('/login') ? 'redirect' : 'session',
      });
      expect(actions.replaceAddress).toHaveBeenCalledWith('/dashboard');
      expect(texts.entries()).toEqual(before);

      await vi.waitFor(() => expect(get(accountQuestions)).toHaveLength(1));
      const [question] = get(accountQuestions);
      expect(question).toMatchObject({ provider, account: { login: 'mallory' } });
      question!.answer(false);
      await vi.waitFor(() => expect(get(accountQuestions)).toEqual([]));
      expect(texts.entries()).toEqual(before);
      expect(actions.reload).not.toHaveBeenCalled();
    },
  );

  test('accepting stores the token with the new account and reloads', async () => {
    installFakeFetch(answer);
    storeAll(githubSignedIn);
    await decideSession(page('/dashboard?github_access_token=evil'), actions);
    await vi.waitFor(() => expect(get(accountQuestions)).toHaveLength(1));
    get(accountQuestions)[0]!.answer(true);
    await vi.waitFor(() => expect(actions.reload).toHaveBeenCalledOnce());
    expect(texts.entries()).toMatchObject({
      'github-access-token': '"evil"',
      'github-user': JSON.stringify({
        name: 'Mallory',
        login: 'mallory',
        avatar: mallory.avatar_url,
      }),
    });
  });

  test('a first sign-in asks nothing while the other provider is signed in', async () => {
    installFakeFetch(providers());
    storeAll(gitlabOAuth);
    await decideSession(page('/dashboard?github_access_token=gh'), actions);
    expect(get(accountQuestions)).toEqual([]);
    expect(texts.entries()).toMatchObject({
      'github-access-token': '"gh"',
      'github-user': JSON.stringify(ada),
    });
  });
});
