import { describe, expect, test, vi } from 'vitest';
import { cameFromSignIn, desktopLink, hasHandOver, openDesktopApp } from './openDesktopApp';

const gitlabOAuth = {
  gitlabAccessToken: 'gl-access',
  gitlabRefreshToken: 'gl-refresh',
  gitlabExpiresIn: '1767225600000',
};

describe('desktopLink', () => {
  test.each([
    ['a GitHub token alone', { githubAccessToken: 'gh' }, 'notewell://github_access_token=gh'],
    [
      'two of the three GitLab OAuth values',
      { githubAccessToken: 'gh', gitlabAccessToken: 'a', gitlabRefreshToken: 'r' },
      'notewell://github_access_token=gh',
    ],
    [
      'an instance URL without its personal access token',
      { githubAccessToken: 'gh', gitlabUrl: 'https://git.example.org' },
      'notewell://github_access_token=gh',
    ],
    [
      'a personal access token without its instance',
      { gitlabPat: 'pat', ...gitlabOAuth },
      'notewell://gitlab_access_token=gl-access&gitlab_refresh_token=gl-refresh&gitlab_expires_in=1767225600000',
    ],
    [
      'every key, in order',
      {
        gitlabPat: 'glpat-1',
        gitlabUrl: 'https://git.example.org',
        ...gitlabOAuth,
        githubAccessToken: 'gh',
      },
      'notewell://github_access_token=gh&gitlab_access_token=gl-access&gitlab_refresh_token=gl-refresh' +
        '&gitlab_expires_in=1767225600000&gitlab_url=https%3A%2F%2Fgit.example.org&gitlab_pat=glpat-1',
    ],
    ['nothing usable', { githubAccessToken: '', gitlabUrl: 'https://x.org' }, 'notewell://'],
  ])('%s', (_, handOver, link) => {
    expect(desktopLink(handOver)).toBe(link);
  });

  test('values cannot add keys: "&", "=", spaces and non-ASCII are form-encoded', () => {
    const link = desktopLink({
      githubAccessToken: 'a&gitlab_pat=evil',
      gitlabUrl: 'https://git.example.org/a b/ä',
      gitlabPat: 'x=y&z',
    });
    expect(link).toBe(
      'notewell://github_access_token=a%26gitlab_pat%3Devil' +
        '&gitlab_url=https%3A%2F%2Fgit.example.org%2Fa+b%2F%C3%A4&gitlab_pat=x%3Dy%26z',
    );
    const read = new URLSearchParams(link.slice('notewell://'.length));
    expect([...read.keys()]).toEqual(['github_access_token', 'gitlab_url', 'gitlab_pat']);
    expect(read.get('github_access_token')).toBe('a&gitlab_pat=evil');
    expect(read.get('gitlab_url')).toBe('https://git.example.org/a b/ä');
  });
});

test('openDesktopApp sends the window to the link; hasHandOver tells when there is one', () => {
  const go = vi.fn();
  openDesktopApp({ githubAccessToken: 'gh' }, go);
  expect(go).toHaveBeenCalledExactlyOnceWith('notewell://github_access_token=gh');
  expect(hasHandOver({ gitlabUrl: 'https://x.org', gitlabAccessToken: 'a' })).toBe(false);
  expect(hasHandOver({ gitlabUrl: 'https://x.org', gitlabPat: 'p' })).toBe(true);
});

test.each([
  ['/deeplink?github_access_token=t', true],
  ['/deeplink?gitlab_access_token=a&gitlab_refresh_token=r&gitlab_expires_in=1', true],
  ['/deeplink', false],
  ['/deeplink?github_access_token=', false],
  ['/deeplink?gitlab_pat=p&gitlab_url=https%3A%2F%2Fx.org', false],
])('cameFromSignIn(%s) is %s', (address, expected) => {
  expect(cameFromSignIn(new URL(address, 'https://site.test'))).toBe(expected);
});
