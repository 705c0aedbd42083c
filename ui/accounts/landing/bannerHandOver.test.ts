import { expect, test } from 'vitest';
import type { AccountUser, Session } from '$engine/types';
import { bannerHandOver, type StoredGitlabValues } from './bannerHandOver';

const user: AccountUser = { name: null, login: 'ada', avatar: '' };
const noStoredValues: StoredGitlabValues = {
  gitlabRefreshToken: null,
  gitlabExpiresIn: null,
  gitlabUrl: null,
  gitlabPat: null,
};
const patOnly: StoredGitlabValues = {
  ...noStoredValues,
  gitlabUrl: 'https://gitlab.example',
  gitlabPat: 'glpat-1',
};

function session(fields: Partial<NonNullable<Session>>): Session {
  return {
    githubUser: null,
    githubAccessToken: null,
    gitlabUser: null,
    gitlabAccessToken: null,
    ...fields,
  };
}

test.each([
  ['signed out', null, noStoredValues],
  ['signed in to GitLab with a personal access token only', session({ gitlabUser: user }), patOnly],
])('offers nothing when %s', (_case, current, stored) => {
  expect(bannerHandOver(current, stored)).toBeNull();
});

test('hands over both access tokens with every stored GitLab value', () => {
  const stored = {
    gitlabRefreshToken: 'r',
    gitlabExpiresIn: '99',
    gitlabUrl: 'https://g',
    gitlabPat: 'p',
  };
  expect(
    bannerHandOver(
      session({
        githubUser: user,
        githubAccessToken: 'gh',
        gitlabUser: user,
        gitlabAccessToken: 'gl',
      }),
      stored,
    ),
  ).toEqual({ githubAccessToken: 'gh', gitlabAccessToken: 'gl', ...stored });
  expect(
    bannerHandOver(session({ gitlabAccessToken: 'gl' }), noStoredValues)?.gitlabAccessToken,
  ).toBe('gl');
});
