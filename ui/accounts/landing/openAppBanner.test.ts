import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import type { AccountUser, Session } from '$engine/types';
import { bannerHandOver, type StoredGitlabValues } from './openAppBanner';
import { focusTestDelay, OpenAppBannerState } from './openAppBanner.svelte';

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

const handOver = { githubAccessToken: 'gh' };
let sent: unknown[];
let banner: OpenAppBannerState;

beforeEach(() => {
  vi.useFakeTimers();
  sent = [];
  banner = new OpenAppBannerState((value) => sent.push(value));
});
afterEach(() => {
  banner.destroy();
  vi.useRealTimers();
});

test('offers the downloads when the window keeps focus for the whole delay', () => {
  banner.openApp(handOver);
  expect(sent).toEqual([handOver]);
  vi.advanceTimersByTime(focusTestDelay - 1);
  expect(banner.choicesShown).toBe(false);
  vi.advanceTimersByTime(1);
  expect(banner.choicesShown).toBe(true);
});

test('keeps the downloads hidden when the window loses focus (an app took the link)', () => {
  banner.openApp(handOver);
  vi.advanceTimersByTime(focusTestDelay - 100);
  banner.windowBlurred();
  vi.advanceTimersByTime(1000);
  expect(banner.choicesShown).toBe(false);

  banner.windowFocused();
  banner.openApp(handOver);
  vi.advanceTimersByTime(focusTestDelay);
  expect(banner.choicesShown).toBe(true);
});

test('sends nothing and offers nothing without a hand-over', () => {
  banner.openApp(null);
  vi.advanceTimersByTime(1000);
  expect(sent).toEqual([]);
  expect(banner.choicesShown).toBe(false);
});

test('dismissing hides the downloads and stops a pending offer', () => {
  banner.openApp(handOver);
  banner.dismiss();
  vi.advanceTimersByTime(1000);
  expect(banner.dismissed).toBe(true);
  expect(banner.choicesShown).toBe(false);

  const shown = new OpenAppBannerState(() => {});
  shown.openApp(handOver);
  vi.advanceTimersByTime(focusTestDelay);
  shown.dismiss();
  expect(shown.choicesShown).toBe(false);
});
