import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { item } from '../filters/fixtures/items';
import { storage, useStorageBackend } from '../storage';
import { memoryBackend, webStorageBackend } from '../storageBackend';
import { githubNotifications, gitlabNotifications, resetStores } from '../stores';
import { rememberDecisions } from './decisions';
import { persistItemStores, toSaved } from './persistItems';

describe('item persistence', () => {
  let stop: () => void;
  beforeEach(() => {
    useStorageBackend(memoryBackend());
    resetStores();
    stop = persistItemStores();
  });
  afterEach(() => {
    stop();
    useStorageBackend(webStorageBackend);
    resetStores();
  });

  it('stores each provider’s items as the seven saved fields', () => {
    const previously = { description: '*made a commit*' };
    const full = item({ author: { login: 'ada' }, previously, priority: { label: 'x', value: 2 } });
    githubNotifications.set([full]);
    expect(storage.get('github-notifications')).toEqual([
      {
        id: full.id,
        description: full.description,
        author: { login: 'ada' },
        status: 'unread',
        muted: false,
        time: full.time,
        previously,
      },
    ]);
    expect(storage.has('gitlab-notifications')).toBe(false);
  });

  it('does not write an emptied store, so statuses survive a "refetch"', () => {
    githubNotifications.set([item()]);
    const before = storage.get('github-notifications');
    githubNotifications.set([]);
    expect(storage.get('github-notifications')).toEqual(before);
  });

  it('leaves out the optional fields an item does not have', () => {
    expect(Object.keys(toSaved(item()))).toEqual(['id', 'description', 'status', 'muted', 'time']);
    gitlabNotifications.set([item({ from: 'gitlab' })]);
    expect(storage.has('gitlab-notifications')).toBe(true);
  });

  it('keeps the decisions of items no longer shown, newest first, within a bound', () => {
    const remembered = (id: string, time: string) => ({
      id,
      description: 'x',
      status: 'done' as const,
      muted: true,
      time,
    });
    // What an earlier run stored, read when persistence starts.
    stop();
    storage.set('github-notifications', [
      remembered('old', '2024-01-01T00:00:00Z'),
      remembered('shown', '2024-01-02T00:00:00Z'),
      remembered('newer', '2024-03-01T00:00:00Z'),
    ]);
    stop = persistItemStores();
    githubNotifications.set([item({ id: 'shown', status: 'pinned' })]);
    const stored = storage.get<{ id: string; status: string }[]>('github-notifications');
    expect(stored?.map((entry) => [entry.id, entry.status])).toEqual([
      ['shown', 'pinned'],
      ['newer', 'done'],
      ['old', 'done'],
    ]);
    expect(
      rememberDecisions(
        [],
        Array.from({ length: 10 }, (_, i) => remembered(`${i}`, `${i}`)),
        3,
      ),
    ).toEqual([remembered('9', '9'), remembered('8', '8'), remembered('7', '7')]);
  });
});
