import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { installConfig, installFakeFetch, type RecordedRequest } from '$engine/testing/fakeFetch';
import { accountQuestions } from './accountQuestions';
import { handleSchemeRequest } from './handleSchemeRequest';
import { ada, fakePageActions, grace, storeAll } from './testing';

let texts: ReturnType<typeof memoryBackend>;
let actions: ReturnType<typeof fakePageActions>;

beforeEach(() => {
  texts = memoryBackend();
  useStorageBackend(texts);
  actions = fakePageActions();
  installConfig();
});
afterEach(() => {
  useStorageBackend(webStorageBackend);
  vi.unstubAllGlobals();
  accountQuestions.set([]);
});

const gitlabGroup = 'gitlab_access_token=a&gitlab_refresh_token=r&gitlab_expires_in=1700000000000';
const encodedUrl = encodeURIComponent('https://git.corp.test/');

test.each([
  [
    'GitHub token, nobody signed in',
    {},
    'notewell://github_access_token=gh',
    { 'github-access-token': '"gh"' },
    'navigate',
  ],
  [
    'GitHub token while GitLab is signed in',
    { 'gitlab-user': grace },
    'notewell://github_access_token=gh/',
    { 'github-access-token': '"gh"' },
    'reload',
  ],
  [
    'complete GitLab OAuth group while GitHub is signed in',
    { 'github-user': ada },
    `notewell://${gitlabGroup}`,
    {
      'gitlab-access-token': '"a"',
      'gitlab-refresh-token': '"r"',
      'gitlab-expires-in': '"1700000000000"',
    },
    'reload',
  ],
  [
    'a lone GitLab access token stores nothing but still counts',
    { 'github-user': ada },
    'notewell://gitlab_access_token=a',
    {},
    'reload',
  ],
  [
    'PAT group with a "/" appended to the instance',
    {},
    `notewell://gitlab_url=${encodedUrl}&gitlab_pat=p%2Bq`,
    { 'gitlab-url': '"https://git.corp.test"', 'gitlab-pat': '"p+q"' },
    'navigate',
  ],
  [
    'instance without PAT',
    { 'github-user': ada },
    `notewell://gitlab_url=${encodedUrl}`,
    {},
    'navigate',
  ],
  [
    'an instance that is not a web address',
    {},
    'notewell://gitlab_url=javascript:alert(1)&gitlab_pat=p',
    {},
    'navigate',
  ],
  ['other keys and an empty link', {}, 'notewell://code=1&state=2', {}, 'navigate'],
  ['no link text at all', {}, '', {}, 'navigate'],
  [
    'only the first "notewell://" is removed',
    {},
    'notewell://github_access_token=notewell://x',
    { 'github-access-token': '"notewell://x"' },
    'navigate',
  ],
])('%s', async (_name, stored, link, written, action) => {
  storeAll(stored);
  const { requests } = installFakeFetch(() => ({ status: 500 }));
  const before = texts.entries();
  await handleSchemeRequest(link, actions);
  expect(texts.entries()).toEqual({ ...before, ...written });
  expect(requests).toEqual([]);
  if (action === 'reload') {
    expect(actions.reload).toHaveBeenCalledOnce();
    expect(actions.navigate).not.toHaveBeenCalled();
  } else {
    expect(actions.navigate).toHaveBeenCalledExactlyOnceWith('/dashboard');
    expect(actions.reload).not.toHaveBeenCalled();
  }
});

describe('a link that would replace a signed-in account', () => {
  const mallory = { login: 'mallory', name: 'Mallory', avatar_url: 'https://avatars.test/m' };
  const malloryUser = { name: 'Mallory', login: 'mallory', avatar: 'https://avatars.test/m' };

  function answerUsers(byToken: Record<string, unknown>) {
    return installFakeFetch((request: RecordedRequest) => {
      const token = request.headers.Authorization?.replace('Bearer ', '') ?? '';
      const user = byToken[token];
      return user ? { status: 200, body: user } : { status: 401 };
    });
  }

  /** Runs the link and waits for its question, if it asks one. */
  async function arrive(link: string) {
    const handled = handleSchemeRequest(link, actions);
    await vi.waitFor(() => expect(get(accountQuestions)).toHaveLength(1));
    return { handled, question: get(accountQuestions)[0]! };
  }

  test('GitHub: shows the new account; declining changes nothing', async () => {
    storeAll({ 'github-user': ada, 'github-access-token': 'ada-token' });
    const { requests } = answerUsers({ 'mallory-token': mallory });
    const before = texts.entries();

    const { handled, question } = await arrive('notewell://github_access_token=mallory-token');
    expect(question).toMatchObject({
      provider: 'github',
      account: malloryUser,
      instanceHost: null,
    });
    expect(requests.map((request) => request.url)).toEqual(['http://github-api.test/user']);
    question.answer(false);
    await handled;

    expect(texts.entries()).toEqual(before);
    expect(actions.reload).not.toHaveBeenCalled();
    expect(actions.navigate).not.toHaveBeenCalled();
  });

  test('GitHub: accepting stores the token with its own user and reloads', async () => {
    storeAll({ 'github-user': ada, 'github-access-token': 'ada-token' });
    answerUsers({ 'mallory-token': mallory });

    const { handled, question } = await arrive('notewell://github_access_token=mallory-token');
    question.answer(true);
    await handled;

    expect(texts.entries()).toEqual({
      'github-user': JSON.stringify(malloryUser),
      'github-access-token': '"mallory-token"',
    });
    expect(actions.reload).toHaveBeenCalledOnce();
  });

  test('GitLab: another instance is asked of that instance only and shows its host', async () => {
    storeAll({ 'gitlab-user': grace, 'gitlab-access-token': 'grace-oauth' });
    const { requests } = answerUsers({ 'evil-pat': { ...mallory, username: 'mallory' } });
    const before = texts.entries();
    const url = encodeURIComponent('https://git.evil.test');

    const { handled, question } = await arrive(`notewell://gitlab_url=${url}&gitlab_pat=evil-pat`);
    expect(question).toMatchObject({ provider: 'gitlab', instanceHost: 'git.evil.test' });
    expect(question.account.login).toBe('mallory');
    expect(requests.map((request) => [request.url, request.headers.Authorization])).toEqual([
      ['https://git.evil.test/api/v4/user', 'Bearer evil-pat'],
    ]);
    question.answer(false);
    await handled;
    expect(texts.entries()).toEqual(before);
  });

  test('GitLab: an instance stored without a user still counts as another instance', async () => {
    storeAll({ 'gitlab-url': 'https://git.corp.test', 'gitlab-pat': 'corp-pat' });
    answerUsers({ 'gl-access': { username: 'grace' } });
    const { handled, question } = await arrive(
      `notewell://${gitlabGroup}`.replace('=a', '=gl-access'),
    );
    expect(question.instanceHost).toBe('gitlab.test');
    question.answer(true);
    await handled;
    // One kind of GitLab credential at a time: the personal access token would win.
    expect(texts.entries()).toMatchObject({ 'gitlab-access-token': '"gl-access"' });
    expect(texts.entries()['gitlab-pat']).toBeUndefined();
    expect(texts.entries()['gitlab-url']).toBeUndefined();
  });

  test.each([
    [
      'the same account with a new token is stored without a question',
      { ...ada, avatar_url: 'x' },
      '"new-token"',
    ],
    ['an account that cannot be read is dropped', undefined, '"ada-token"'],
  ])('%s', async (_name, user, storedToken) => {
    storeAll({ 'github-user': ada, 'github-access-token': 'ada-token' });
    answerUsers(user ? { 'new-token': user } : {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await handleSchemeRequest('notewell://github_access_token=new-token', actions);
    expect(get(accountQuestions)).toEqual([]);
    expect(texts.entries()['github-access-token']).toBe(storedToken);
  });

  test('the token already stored is no question and keeps the user', async () => {
    storeAll({ 'github-user': ada, 'github-access-token': 'ada-token', 'gitlab-user': grace });
    const { requests } = answerUsers({});
    const before = texts.entries();
    await handleSchemeRequest('notewell://github_access_token=ada-token', actions);
    expect(requests).toEqual([]);
    expect(texts.entries()).toEqual(before);
    expect(actions.reload).toHaveBeenCalledOnce();
  });
});
