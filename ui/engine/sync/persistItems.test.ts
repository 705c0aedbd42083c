// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { item } from '../filters/fixtures/items';
import { storage, useStorageBackend } from '../storage';
import { memoryBackend, webStorageBackend } from '../storageBackend';
import { githubNotifications, gitlabNotifications, resetStores } from '../stores';
import { latestAfterAction } from './afterPaint';
import { rememberDecisions } from './decisions';
import { applyItemAction } from './itemActions';
import { persistItemStores, toSaved } from './persistItems';
import { storedItems } from './syncInputs';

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

describe('item persistence after the frame', () => {
  let backend: ReturnType<typeof memoryBackend>;
  let stop: () => void;
  // The backend's own text, which reading through `storage` would first bring up to date.
  const statusOnDisk = (id: string) => {
    const text = backend.entries()['github-notifications'];
    const list = text === undefined ? [] : (JSON.parse(text) as { id: string; status: string }[]);
    return list.find((entry) => entry.id === id)?.status;
  };
  beforeEach(() => {
    vi.useFakeTimers();
    backend = memoryBackend();
    useStorageBackend(backend);
    resetStores();
    githubNotifications.set([item({ id: '7', status: 'read' }), item({ id: '8', status: 'read' })]);
    stop = persistItemStores();
    vi.runAllTimers();
  });
  afterEach(() => {
    stop();
    useStorageBackend(webStorageBackend);
    resetStores();
    vi.useRealTimers();
  });

  it('writes the changes of an action after it, once for all of them', () => {
    const write = vi.spyOn(backend, 'write');
    applyItemAction('7', 'github', 'done');
    applyItemAction('8', 'github', 'pinned');
    expect(write).not.toHaveBeenCalled();
    expect(statusOnDisk('7')).toBe('read');
    vi.advanceTimersByTime(latestAfterAction);
    expect(write).toHaveBeenCalledTimes(1);
    expect([statusOnDisk('7'), statusOnDisk('8')]).toEqual(['done', 'pinned']);
  });

  it('stores a change made while the page is out of sight once the action is done', async () => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    try {
      applyItemAction('7', 'github', 'done');
      applyItemAction('8', 'github', 'pinned');
      expect(statusOnDisk('7')).toBe('read');
      await Promise.resolve();
      expect([statusOnDisk('7'), statusOnDisk('8')]).toEqual(['done', 'pinned']);
    } finally {
      Reflect.deleteProperty(document, 'visibilityState');
    }
  });

  const hideVisibility = () => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    Reflect.deleteProperty(document, 'visibilityState');
  };
  it.each<[string, () => void]>([
    ['the page is left or reloaded', () => window.dispatchEvent(new Event('pagehide'))],
    ['the page goes out of sight', hideVisibility],
    ['the stored list is read', () => void storedItems('github-notifications')],
    ['another value is written to the key', () => storage.set('github-notifications', [])],
    ['persistence stops', () => stop()],
  ])('a status change is stored at once when %s', (_, event) => {
    applyItemAction('7', 'github', 'done');
    const write = vi.spyOn(backend, 'write');
    event();
    expect(write.mock.calls[0]?.[0]).toBe('github-notifications');
    expect(JSON.parse(write.mock.calls[0]?.[1] ?? '[]')).toContainEqual(
      expect.objectContaining({ id: '7', status: 'done' }),
    );
  });

  it('serialises only the records that changed, into the text the whole list gives', () => {
    let serialised = 0;
    const ada = { login: 'ada', toJSON: () => (serialised++, { login: 'ada' }) };
    githubNotifications.set([item({ id: '7', status: 'read' }), item({ id: '9', author: ada })]);
    vi.runAllTimers();
    expect(serialised).toBe(1);
    applyItemAction('7', 'github', 'done');
    vi.runAllTimers();
    expect(serialised).toBe(1);
    const text = backend.entries()['github-notifications'] ?? '';
    expect(text).toBe(JSON.stringify(JSON.parse(text)));
    expect(JSON.parse(text)).toEqual([
      expect.objectContaining({ id: '7', status: 'done' }),
      expect.objectContaining({ id: '9', author: { login: 'ada' } }),
      expect.objectContaining({ id: '8', status: 'read' }),
    ]);
  });

  it('does not write when the page only stays in sight', () => {
    applyItemAction('7', 'github', 'done');
    document.dispatchEvent(new Event('visibilitychange'));
    expect(statusOnDisk('7')).toBe('read');
  });
});
