import { describe, expect, it, vi } from 'vitest';
import { syncPill, watchOnline, type SyncFacts } from './syncPill';

const calm: SyncFacts = {
  fetchError: null,
  storageProblem: null,
  online: true,
  synced: true,
  syncTime: 12,
  hovered: false,
};

describe('syncPill', () => {
  it.each<[string, Partial<SyncFacts>, string, string, unknown]>([
    ['synced', {}, 'synced', 'Synced', null],
    ['synced, hovered', { hovered: true }, 'synced', 'Synced 12s ago', null],
    ['synced at 0 s, hovered', { hovered: true, syncTime: 0 }, 'synced', 'Synced 0s ago', null],
    ['syncing', { synced: false, hovered: true }, 'syncing', 'Syncing...', null],
    ['offline without error', { online: false }, 'synced', 'Synced', null],
    ['error', { fetchError: 'Bad token' }, 'error', 'An error occurred', 'Bad token'],
    ['error while syncing', { fetchError: 'E', synced: false }, 'error', 'An error occurred', 'E'],
    ['error offline', { fetchError: 'E', online: false }, 'offline', 'No internet', null],
    [
      'error offline with a storage problem',
      { fetchError: 'E', online: false, storageProblem: 'Full' },
      'offline',
      'No internet',
      'Full',
    ],
    ['storage problem only', { storageProblem: 'Full' }, 'error', 'An error occurred', 'Full'],
    [
      'storage problem only, offline',
      { storageProblem: 'Full', online: false },
      'error',
      'An error occurred',
      'Full',
    ],
    [
      'error and storage problem',
      { fetchError: 'E', storageProblem: 'Full' },
      'error',
      'An error occurred',
      [{ text: 'E' }, { text: 'Full' }],
    ],
    [
      'rate limited',
      { fetchError: 'Used up', rateLimitedUntil: new Date(2024, 4, 1, 9, 5).getTime() },
      'error',
      'Rate limited until 09:05',
      'Used up',
    ],
    [
      'rate limited, past noon, with a storage problem',
      { storageProblem: 'Full', rateLimitedUntil: new Date(2024, 4, 1, 14, 30, 59).getTime() },
      'error',
      'Rate limited until 14:30',
      'Full',
    ],
    [
      'rate limited offline',
      { fetchError: 'E', online: false, rateLimitedUntil: Date.now() },
      'offline',
      'No internet',
      null,
    ],
  ])('%s', (_, facts, kind, text, tooltip) => {
    const pill = syncPill({ ...calm, ...facts });
    expect(pill).toMatchObject({ kind, text, tooltip });
    expect(pill.picture).toBe(kind === 'synced' || kind === 'syncing' ? 'sync' : 'alert-circle');
  });
});

describe('watchOnline', () => {
  it('reports online and offline events until stopped', () => {
    const source = new EventTarget();
    const seen = vi.fn();
    const stop = watchOnline(source, seen);
    source.dispatchEvent(new Event('offline'));
    source.dispatchEvent(new Event('online'));
    stop();
    source.dispatchEvent(new Event('offline'));
    expect(seen.mock.calls).toEqual([[false], [true]]);
  });
});
