import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { focusTestDelay, OpenAppBannerState } from './openAppBannerState.svelte';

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
