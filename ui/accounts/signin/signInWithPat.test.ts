import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { installFakeFetch } from '$engine/testing/fakeFetch';
import { fakePageActions, storeAll } from '../session/testing';
import { signInWithPat } from './signInWithPat';

let texts: ReturnType<typeof memoryBackend>;
let actions: ReturnType<typeof fakePageActions>;

beforeEach(() => {
  texts = memoryBackend();
  useStorageBackend(texts);
  actions = fakePageActions();
});
afterEach(() => {
  useStorageBackend(webStorageBackend);
  vi.unstubAllGlobals();
});

const grace = { name: 'Grace', username: 'grace', avatar_url: 'https://git.corp.test/g.png' };

test('a good token stores the instance without its "/", the token and the user', async () => {
  // Left from an OAuth sign-in whose user never loaded: it must not outrank the token.
  storeAll({ 'gitlab-access-token': 'old', 'gitlab-refresh-token': 'r', 'gitlab-expires-in': '1' });
  const { requests } = installFakeFetch(() => ({ status: 200, body: grace }));

  expect(await signInWithPat('https://git.corp.test/', 'glpat-1', '/login', actions)).toBe(true);

  expect(requests).toMatchObject([
    { url: 'https://git.corp.test/api/v4/user', headers: { Authorization: 'Bearer glpat-1' } },
  ]);
  expect(texts.entries()).toEqual({
    'gitlab-url': '"https://git.corp.test"',
    'gitlab-pat': '"glpat-1"',
    'gitlab-user': JSON.stringify({
      name: 'Grace',
      login: 'grace',
      avatar: 'https://git.corp.test/g.png',
    }),
  });
  expect(actions.navigate).toHaveBeenCalledExactlyOnceWith('/dashboard');
});

test('from any page but the login page the document reloads', async () => {
  installFakeFetch(() => ({ status: 200, body: grace }));
  await signInWithPat('https://git.corp.test', 'glpat-1', '/dashboard', actions);
  expect(actions.reload).toHaveBeenCalledOnce();
  expect(actions.navigate).not.toHaveBeenCalled();
});

test.each([
  ['a refused token', () => ({ status: 401 })],
  ['an answer naming nobody', () => ({ status: 200, body: { id: 1 } })],
  ['no connection', () => new TypeError('fetch failed')],
])('%s stores nothing and goes nowhere', async (_name, answer) => {
  installFakeFetch(answer);
  expect(await signInWithPat('https://git.corp.test', 'bad', '/login', actions)).toBe(false);
  expect(texts.entries()).toEqual({});
  expect(actions.navigate).not.toHaveBeenCalled();
  expect(actions.reload).not.toHaveBeenCalled();
});
