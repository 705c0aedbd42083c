import { afterEach, beforeEach, expect, test } from 'vitest';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { handleSchemeRequest } from './handleSchemeRequest';
import { ada, fakePageActions, grace, storeAll } from './testing';

let texts: ReturnType<typeof memoryBackend>;
let actions: ReturnType<typeof fakePageActions>;

beforeEach(() => {
  texts = memoryBackend();
  useStorageBackend(texts);
  actions = fakePageActions();
});
afterEach(() => useStorageBackend(webStorageBackend));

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
    'GitHub token while GitLab is signed in; the stored user is kept',
    { 'gitlab-user': grace, 'github-user': ada },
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
  const before = texts.entries();
  await handleSchemeRequest(link, actions);
  expect(texts.entries()).toEqual({ ...before, ...written });
  if (action === 'reload') {
    expect(actions.reload).toHaveBeenCalledOnce();
    expect(actions.navigate).not.toHaveBeenCalled();
  } else {
    expect(actions.navigate).toHaveBeenCalledExactlyOnceWith('/dashboard');
    expect(actions.reload).not.toHaveBeenCalled();
  }
});
