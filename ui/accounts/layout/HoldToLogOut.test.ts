// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { storage, useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import HoldToLogOut from './HoldToLogOut.svelte';

const navigate = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('../session/browserPageActions', () => ({
  browserPageActions: { reload: vi.fn(), navigate, replaceAddress: vi.fn() },
}));

beforeEach(() => {
  vi.useFakeTimers();
  useStorageBackend(memoryBackend());
  storage.set('github-user', { name: null, login: 'ada', avatar: '' });
  navigate.mockClear();
});
afterEach(() => {
  vi.useRealTimers();
  useStorageBackend(webStorageBackend);
});

function control() {
  render(HoldToLogOut, { provider: 'github' });
  return screen.getByText('Hold to log out').closest('.hold')!;
}

test.each([
  ['released after 999 ms', 'mouseUp'],
  ['left after 999 ms', 'mouseLeave'],
] as const)('%s signs nobody out', async (_name, ending) => {
  const hold = control();
  await fireEvent.mouseDown(hold);
  await vi.advanceTimersByTimeAsync(999);
  await fireEvent[ending](hold);
  expect(hold.classList.contains('holding')).toBe(false);
  await vi.advanceTimersByTimeAsync(5000);
  expect(storage.has('github-user')).toBe(true);
});

test('held for 1000 ms signs out of its provider', async () => {
  const hold = control();
  await fireEvent.mouseDown(hold);
  expect(hold.classList.contains('holding')).toBe(true);
  await vi.advanceTimersByTimeAsync(1000);
  expect(storage.has('github-user')).toBe(false);
  expect(navigate).toHaveBeenCalledExactlyOnceWith('/login');
});
