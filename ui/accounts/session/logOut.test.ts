import { afterEach, beforeEach, expect, test } from 'vitest';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { logOut } from './logOut';
import { ada, fakePageActions, grace, storeAll } from './testing';

let texts: ReturnType<typeof memoryBackend>;
let actions: ReturnType<typeof fakePageActions>;

const github = { 'github-user': ada, 'github-access-token': 'gh' };
const gitlab = {
  'gitlab-user': grace,
  'gitlab-access-token': 'a',
  'gitlab-refresh-token': 'r',
  'gitlab-expires-in': '1',
  'gitlab-url': 'https://git.corp.test',
  'gitlab-pat': 'p',
};
const kept = { settings: { theme: 'Dark' }, 'github-notifications': [], priorities: [] };

beforeEach(() => {
  texts = memoryBackend();
  useStorageBackend(texts);
  actions = fakePageActions();
});
afterEach(() => useStorageBackend(webStorageBackend));

test.each([
  ['GitHub while GitLab stays signed in', 'github', { ...github, ...gitlab }, gitlab, 'reload'],
  ['GitLab while GitHub stays signed in', 'gitlab', { ...github, ...gitlab }, github, 'reload'],
  ['the last provider', 'gitlab', gitlab, {}, 'login'],
  ['the last provider', 'github', github, {}, 'login'],
] as const)('signing out of %s', async (_name, provider, stored, remaining, action) => {
  storeAll({ ...kept, ...stored });
  await logOut(provider, actions);
  expect(Object.keys(texts.entries()).sort()).toEqual(
    Object.keys({ ...kept, ...remaining }).sort(),
  );
  if (action === 'reload') expect(actions.reload).toHaveBeenCalledOnce();
  else expect(actions.navigate).toHaveBeenCalledExactlyOnceWith('/login');
});
