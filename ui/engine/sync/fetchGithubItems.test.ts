import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentSession } from '../session';
import { account, issue, secondsBefore, thread } from '../github/fixtures/githubFixtures';
import { skippedThreads } from '../github/skippedThreads';
import { storage } from '../storage';
import { fetchError, githubNotifications, read, settings } from '../stores';
import type { ItemStatus, NotificationNumber, RepoFilter, SavedNotification } from '../types';
import { item } from '../filters/fixtures/items';
import { fetchGithubItems } from './fetchGithubItems';
import { firstPage, secondPage, workflowThread } from './fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { syncErrorMessage } from './syncInputs';

const current = { isCurrent: () => true };
const issueUrl = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347';
const threadsNamed = (prefix: string, count: number) =>
  Array.from({ length: count }, (_, index) =>
    workflowThread(`${prefix}${index}`, '2024-05-01T10:00:00Z'),
  );

function saved(patch: Partial<SavedNotification>): SavedNotification {
  return {
    id: '9876543210',
    description: '*opened* this issue',
    status: 'read',
    muted: false,
    time: '2024-04-30T08:00:00Z',
    ...patch,
  };
}

describe('fetchGithubItems', () => {
  let world: SyncWorld;
  beforeEach(() => {
    world = setUpSync();
  });
  afterEach(() => tearDownSync(world));

  describe('thread pages', () => {
    it('asks for 75 threads as page 1 of 50 and page 2, keeping 25 of page 2', async () => {
      settings.update((s) => ({ ...s, notificationNumber: 75 }));
      world.providers.answer(firstPage(50), threadsNamed('a', 50));
      world.providers.answer(secondPage, threadsNamed('b', 50));
      await fetchGithubItems(current);
      const built = read(githubNotifications).map((entry) => entry.id);
      expect(built).toHaveLength(75);
      expect(built.at(-1)).toBe('b24');
      expect(world.providers.requests.map((request) => request.cache)).toEqual([
        'no-store',
        'no-store',
      ]);
    });

    it.each<[NotificationNumber, string[]]>([
      [25, [firstPage(25)]],
      [50, [firstPage(50)]],
      [100, [firstPage(50), secondPage]],
    ])('notificationNumber %s asks for %j', async (notificationNumber, urls) => {
      settings.update((s) => ({ ...s, notificationNumber }));
      world.providers.answer(firstPage(Math.min(notificationNumber, 50)), []);
      world.providers.answer(secondPage, []);
      await fetchGithubItems(current);
      expect(world.providers.requests.map((request) => request.url)).toEqual(urls);
    });
  });

  it('rebuilds only new and changed threads after the first load, and puts them first', async () => {
    const kept = item({ id: 'same', time: '2024-05-01T09:00:00Z' });
    githubNotifications.set([item({ id: 'moved', time: '2024-05-01T08:00:00Z' }), kept]);
    world.providers.threads([
      workflowThread('new', '2024-05-01T12:00:00Z'),
      workflowThread('moved', '2024-05-01T11:00:00Z'),
      workflowThread('same', '2024-05-01T09:00:00Z'),
    ]);
    const candidates = await fetchGithubItems(current);
    expect(candidates.map((entry) => entry.id)).toEqual(['new', 'moved']);
    expect(read(githubNotifications).map((entry) => entry.id)).toEqual(['new', 'moved', 'same']);
    expect(read(githubNotifications)[2]).toBe(kept);
  });

  it('brings a new unread thread of a muted repository in read, without announcing it', async () => {
    const muted: RepoFilter = {
      id: 1296269,
      name: 'Hello-World',
      ownerName: 'octo-org',
      number: 1,
      active: true,
      muted: true,
      from: 'github',
    };
    storage.set('watched-repos', [muted]);
    world.providers.threads([workflowThread('7', '2024-05-01T10:00:00Z')]);
    expect(await fetchGithubItems(current)).toEqual([]);
    expect(read(githubNotifications)[0]?.status).toBe('read');
  });

  describe('markClosedAsDone', () => {
    const closedIssue = issue({
      state: 'closed',
      state_reason: 'completed',
      closed_at: secondsBefore(3),
      closed_by: account('closer'),
    });

    it.each<[string, boolean, SavedNotification[], ItemStatus]>([
      ['a closed issue received for the first time arrives done', true, [], 'done'],
      ['without the setting it arrives unread', false, [], 'unread'],
      [
        'an issue that was done comes back unread on new activity',
        true,
        [saved({ status: 'done' })],
        'unread',
      ],
    ])('%s', async (_case, markClosedAsDone, stored, status) => {
      settings.update((s) => ({ ...s, markClosedAsDone }));
      storage.set('github-notifications', stored);
      githubNotifications.set([item({ id: 'other' })]);
      world.providers.threads([thread()]).answer(issueUrl, closedIssue);
      await fetchGithubItems(current);
      expect(read(githubNotifications)[0]).toMatchObject({ id: '9876543210', status });
    });
  });

  it('never rebuilds a skipped thread on later syncs, only on a first load', async () => {
    const quietIssue = issue({ created_at: secondsBefore(3600), comments: 0 });
    world.providers.threads([thread()]).answer(issueUrl, quietIssue);
    githubNotifications.set([item({ id: 'other' })]);
    await fetchGithubItems(current);
    expect(skippedThreads.has('9876543210')).toBe(true);

    world.providers.threads([thread({ updated_at: '2024-05-02T10:00:00Z' })]);
    await fetchGithubItems(current);
    expect(world.providers.gets(issueUrl)).toHaveLength(1);

    githubNotifications.set([]);
    await fetchGithubItems(current);
    expect(world.providers.gets(issueUrl)).toHaveLength(2);
  });

  it('keeps the items and reports the generic message when a request fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const before = [item()];
    githubNotifications.set(before);
    world.providers.answer(firstPage(), { message: 'Bad credentials' }, 401);
    expect(await fetchGithubItems(current)).toEqual([]);
    expect(read(githubNotifications)).toBe(before);
    expect(read(fetchError)).toBe(syncErrorMessage);
    expect(error).toHaveBeenCalledTimes(1);
    error.mockRestore();
  });

  it('writes nothing for a superseded sync', async () => {
    world.providers.threads([workflowThread('1', '2024-05-01T12:00:00Z')]);
    expect(await fetchGithubItems({ isCurrent: () => false })).toEqual([]);
    expect(read(githubNotifications)).toEqual([]);
  });

  it('asks nothing without a GitHub user', async () => {
    world.providers.threads([]);
    setCurrentSession(null);
    expect(await fetchGithubItems(current)).toEqual([]);
    expect(world.providers.requests).toEqual([]);
  });
});
