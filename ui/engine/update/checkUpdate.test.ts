import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { read } from '../stores';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { installConfig, installFakeFetch, type FakeAnswer } from '../testing/fakeFetch';
import {
  checkUpdate,
  startPeriodicUpdateCheck,
  updateAvailable,
  updateCheckIntervalMs,
} from './checkUpdate';

const latestUrl = 'http://github-api.test/repos/notewell/notewell/releases/latest';

beforeEach(() => {
  installConfig();
  updateAvailable.set(false);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

test('outside the desktop shell nothing is asked', async () => {
  const { requests } = installFakeFetch(() => ({ status: 200, body: { tag_name: 'v9.0.0' } }));
  await expect(checkUpdate()).resolves.toBe(false);
  expect(requests).toEqual([]);
  expect(read(updateAvailable)).toBe(false);
});

describe('in the desktop shell', () => {
  let bridge: FakeBridge;
  beforeEach(() => (bridge = installFakeBridge()));
  afterEach(() => bridge.uninstall());

  function answer(outcome: FakeAnswer) {
    return installFakeFetch(() => outcome);
  }

  test('a newer tag sets the available version', async () => {
    const { requests } = answer({ status: 200, body: { tag_name: 'v0.18.0' } });
    await expect(checkUpdate()).resolves.toBe(true);
    expect(read(updateAvailable)).toBe('0.18.0');
    expect(requests.map((request) => request.url)).toEqual([latestUrl]);
  });

  test('the running version is no update and keeps an earlier find', async () => {
    updateAvailable.set('0.18.0');
    answer({ status: 200, body: { tag_name: 'v0.17.6' } });
    await expect(checkUpdate()).resolves.toBe(false);
    expect(read(updateAvailable)).toBe('0.18.0');
  });

  test.each<[string, FakeAnswer]>([
    ['an error status', { status: 500, body: { message: 'boom' } }],
    ['a transport failure', new TypeError('Failed to fetch')],
    ['an answer without a tag', { status: 200, body: { name: 'v0.18.0' } }],
    ['a tag that is not text', { status: 200, body: { tag_name: 18 } }],
  ])('%s rejects and leaves the state', async (_case, outcome) => {
    updateAvailable.set('0.18.0');
    answer(outcome);
    await expect(checkUpdate()).rejects.toThrow();
    expect(read(updateAvailable)).toBe('0.18.0');
  });
});

describe('periodic check', () => {
  test('runs every half hour, never at start, drops failures and stops', async () => {
    vi.useFakeTimers();
    const check = vi
      .fn<() => Promise<boolean>>()
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValue(false);
    const stop = startPeriodicUpdateCheck(check);
    await vi.advanceTimersByTimeAsync(updateCheckIntervalMs - 1);
    expect(check).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(check).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(updateCheckIntervalMs);
    expect(check).toHaveBeenCalledTimes(2);
    stop();
    await vi.advanceTimersByTimeAsync(updateCheckIntervalMs * 3);
    expect(check).toHaveBeenCalledTimes(2);
  });
});
