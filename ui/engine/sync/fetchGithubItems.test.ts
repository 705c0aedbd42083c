import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentSession } from '../session';
import {
  account,
  issue,
  issueComment,
  secondsBefore,
  thread,
} from '../github/fixtures/githubFixtures';
import { skippedThreads } from '../github/skippedThreads';
import { storage } from '../storage';
import { githubNotifications, read, settings } from '../stores';
import type { GithubThread } from '../github/githubTypes';
import type { ItemStatus, NotificationNumber, RepoFilter, SavedNotification } from '../types';
import { item } from '../filters/fixtures/items';
import { fetchGithubItems } from './fetchGithubItems';
import { firstPage, githubApi, secondPage, settle, workflowThread } from './fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { halfStates } from './halfState';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { gatherSyncInputs, type SyncRun } from './syncInputs';

const current = { isCurrent: () => true };
const sync = (run: SyncRun = current) => fetchGithubItems(run, gatherSyncInputs());
const ids = () => read(githubNotifications).map((entry) => entry.id);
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
  afterEach(() => {
    vi.restoreAllMocks();
    tearDownSync(world);
  });

  describe('thread pages', () => {
    it('asks for 75 threads as page 1 of 50 and page 2, keeping 25 of page 2', async () => {
      settings.update((s) => ({ ...s, notificationNumber: 75 }));
      world.providers.answer(firstPage(50), threadsNamed('a', 50));
      world.providers.answer(secondPage, threadsNamed('b', 50));
      await sync();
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
      await sync();
      expect(world.providers.requests.map((request) => request.url)).toEqual(urls);
    });
  });

  describe('request order', () => {
    const quietIssue = issue({ created_at: secondsBefore(3600), comments: 0 });
    const graphql = `${githubApi}graphql`;
    const discussionThread = thread({
      id: 'talk',
      subject: { title: 'Roadmap', url: null, type: 'Discussion' },
    });

    beforeEach(() => settings.update((s) => ({ ...s, notificationNumber: 100 })));

    it('builds the threads of a page that is read while the other is still coming', async () => {
      const release = world.providers.hold(firstPage(50), threadsNamed('a', 2));
      world.providers.answer(secondPage, [thread()]).answer(issueUrl, quietIssue);
      const syncing = sync();
      await settle();
      expect(world.providers.gets(issueUrl)).toHaveLength(1);
      release();
      await syncing;
      expect(ids()).toEqual(['a0', 'a1', thread().id]);
    });

    it('sends every subject request before the discussion searches', async () => {
      world.providers
        .answer(firstPage(50), [discussionThread, thread()])
        .answer(secondPage, [])
        .answer(issueUrl, quietIssue)
        .answer(graphql, { data: { search: { edges: [] } } }, 200, 'POST');
      await sync();
      expect(world.providers.requests.slice(2).map((request) => request.url)).toEqual([
        issueUrl,
        graphql,
      ]);
    });

    it('keeps the store as it was when a page fails after the other was built', async () => {
      const shownBefore = [item({ id: 'earlier' })];
      githubNotifications.set(shownBefore);
      vi.spyOn(console, 'error').mockImplementation(() => {});
      world.providers
        .answer(firstPage(50), [thread()])
        .answer(secondPage, { message: 'Server Error' }, 500)
        .answer(issueUrl, quietIssue);
      const result = await sync();
      expect(result.failure).toBeDefined();
      expect(read(githubNotifications)).toBe(shownBefore);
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
    const { candidates } = await sync();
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
    expect(await sync()).toEqual({ candidates: [] });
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
      await sync();
      expect(read(githubNotifications)[0]).toMatchObject({ id: '9876543210', status });
    });
  });

  it('passes over a thread that showed nothing new until its updated_at changes again', async () => {
    const quietIssue = issue({ created_at: secondsBefore(3600), comments: 0 });
    world.providers.threads([thread()]).answer(issueUrl, quietIssue);
    githubNotifications.set([item({ id: thread().id, time: 'earlier' })]);
    storage.set('github-notifications', [saved({ time: 'earlier' })]);
    await sync();
    expect(skippedThreads.get(thread().id)).toBe(thread().updated_at);

    await sync();
    expect(world.providers.gets(issueUrl)).toHaveLength(1);

    world.providers.threads([thread({ updated_at: '2024-05-02T10:00:00Z' })]);
    await sync();
    expect(world.providers.gets(issueUrl)).toHaveLength(2);
  });

  describe('one failing thread', () => {
    const quietIssueUrl = issueUrl;
    const comments = `${issueUrl}/comments?per_page=100&page=1`;
    const brokenThread = () => thread();
    const threads = () => [workflowThread('fine', '2024-05-01T12:00:00Z'), brokenThread()];

    beforeEach(() => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      world.providers.threads(threads());
      world.providers.answer(quietIssueUrl, issue({ created_at: secondsBefore(600), comments: 1 }));
      world.providers.answer(comments, { message: 'Forbidden' }, 403);
    });

    it('hides none of the others, keeps what it had and is tried again next time', async () => {
      const shown = item({ id: brokenThread().id, time: 'earlier', status: 'pinned' });
      githubNotifications.set([shown]);
      storage.set('github-notifications', [saved({ status: 'pinned', time: 'earlier' })]);
      const result = await sync();
      expect(result.failure).toBe(
        'GitHub refused a request (error 403). Notewell will try again at the next sync.',
      );
      expect(ids()).toEqual(['fine', brokenThread().id]);
      expect(read(githubNotifications)[1]).toBe(shown);

      world.providers.answer(comments, [issueComment({ body: 'finally' })]);
      const again = await sync();
      expect(again.failure).toBeUndefined();
      expect(read(githubNotifications)[0]).toMatchObject({
        id: brokenThread().id,
        description: '*commented*: _finally_',
        status: 'pinned',
      });
    });

    it('is retried after a first load although its updated_at did not change', async () => {
      await sync();
      expect(ids()).toEqual(['fine']);
      world.providers.answer(comments, [issueComment()]);
      await sync();
      expect(ids()).toEqual([brokenThread().id, 'fine']);
    });
  });

  it.each([
    ['404', 404, 'private repository (octo-org/Hello-World)'],
    ['403', 403, 'private repository (octo-org/Hello-World)'],
    ['503', 503, 'GitHub is having trouble (error 503)'],
  ])('tells a subject answered %s as what it likely is', async (_case, status, words) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    world.providers.threads([thread()]).answer(issueUrl, { message: 'no' }, status);
    expect((await sync()).failure).toContain(words);
  });

  it.each([
    [
      'a 5xx',
      () => world.providers.answer(firstPage(), {}, 502),
      'GitHub is having trouble (error 502)',
    ],
    [
      'a malformed list',
      () => world.providers.answer(firstPage(), { oops: true }),
      'could not be read',
    ],
  ])(
    'keeps the items and says what happened on %s of the thread list',
    async (_case, arrange, words) => {
      const error = vi.spyOn(console, 'error').mockImplementation(() => {});
      const before = [item()];
      githubNotifications.set(before);
      arrange();
      const result = await sync();
      expect(result.candidates).toEqual([]);
      expect(result.failure).toContain(words);
      expect(read(githubNotifications)).toBe(before);
      expect(error).toHaveBeenCalled();
    },
  );

  it('passes over threads without the fields an item needs', async () => {
    world.providers.threads([
      workflowThread('fine', '2024-05-01T12:00:00Z'),
      { id: 'broken', subject: null } as unknown as GithubThread,
      null as unknown as GithubThread,
    ]);
    await sync();
    expect(ids()).toEqual(['fine']);
  });

  describe('user decisions', () => {
    it('hold through a restart while the thread has no new activity', async () => {
      // GitHub still flags both threads unread: one was made done on arrival, the mark-read
      // of the other never reached GitHub.
      const time = '2024-05-01T10:00:00Z';
      storage.set('github-notifications', [
        saved({ id: 'done', status: 'done', time }),
        saved({ id: 'read', status: 'read', time, muted: true }),
      ]);
      world.providers.threads([workflowThread('done', time), workflowThread('read', time)]);
      await sync();
      expect(read(githubNotifications).map(({ id, status, muted }) => [id, status, muted])).toEqual(
        [
          ['done', 'done', false],
          ['read', 'read', true],
        ],
      );
    });

    it('taken while a sync rebuilds the item are not undone by its merge', async () => {
      githubNotifications.set([
        item({ id: '1', time: 'earlier' }),
        item({ id: '2', time: 'earlier' }),
      ]);
      const release = world.providers.hold(firstPage(), [
        workflowThread('1', '2024-05-01T12:00:00Z'),
        workflowThread('2', '2024-05-01T12:00:00Z'),
      ]);
      const pending = sync();
      githubNotifications.update((items) =>
        items.map((entry) =>
          entry.id === '1' ? { ...entry, status: 'pinned' } : { ...entry, muted: true },
        ),
      );
      release();
      await pending;
      expect(read(githubNotifications).map(({ id, status, muted }) => [id, status, muted])).toEqual(
        [
          ['1', 'pinned', false],
          ['2', 'unread', true],
        ],
      );
    });
  });

  it('after a refetch replaces the shown items only once the rebuild succeeded', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    githubNotifications.set([item({ id: 'old' })]);
    halfStates.github.rebuild = true;
    world.providers.answer(firstPage(), {}, 503);
    await sync();
    expect(ids()).toEqual(['old']);
    world.providers.threads([workflowThread('new', '2024-05-01T12:00:00Z')]);
    const { candidates } = await sync();
    expect(ids()).toEqual(['new']);
    expect(candidates).toEqual([]);
  });

  it('announces nothing for a retried thread that brings no news', async () => {
    const time = '2024-05-01T10:00:00Z';
    storage.set('github-notifications', [saved({ id: 'known', status: 'unread', time })]);
    githubNotifications.set([item({ id: 'other' })]);
    halfStates.github.retry = new Set(['known']);
    world.providers.threads([workflowThread('known', time)]);
    expect((await sync()).candidates).toEqual([]);
    expect(ids()).toEqual(['known', 'other']);
  });

  it('writes nothing for a superseded sync', async () => {
    world.providers.threads([workflowThread('1', '2024-05-01T12:00:00Z')]);
    expect(await sync({ isCurrent: () => false })).toEqual({ candidates: [] });
    expect(read(githubNotifications)).toEqual([]);
  });

  it('asks nothing without a GitHub user', async () => {
    world.providers.threads([]);
    setCurrentSession(null);
    expect(await sync()).toEqual({ candidates: [] });
    expect(world.providers.requests).toEqual([]);
  });

  describe('an unchanged thread list', () => {
    const lastModified = 'Wed, 01 May 2024 12:00:00 GMT';
    const listed = () => [thread(), workflowThread('ci', '2024-05-01T11:00:00Z')];
    let pollInterval: string;
    let clock: number;

    /** GitHub's list: 304 when asked with the Last-Modified it gave. */
    function conditionalList(url = firstPage()) {
      world.providers.answerWith(url, (headers) => {
        const answerHeaders = { 'Last-Modified': lastModified, 'X-Poll-Interval': pollInterval };
        return headers['If-Modified-Since'] === lastModified
          ? { status: 304, headers: answerHeaders }
          : { status: 200, body: listed(), headers: answerHeaders };
      });
    }
    const asked = () =>
      world.providers.gets(`${githubApi}notifications`).map((request) => ({
        url: request.url,
        since: request.headers['If-Modified-Since'],
      }));
    const later = (seconds: number) => (clock += seconds * 1000);

    beforeEach(() => {
      pollInterval = '60';
      clock = Date.parse('2024-05-01T12:00:00Z');
      vi.spyOn(Date, 'now').mockImplementation(() => clock);
      world.providers.answer(issueUrl, issue({ created_at: secondsBefore(60), comments: 0 }));
      conditionalList();
    });

    it('is asked for with If-Modified-Since and keeps the items as they were on a 304', async () => {
      await sync();
      const shown = read(githubNotifications);
      expect(shown).toHaveLength(2);
      githubNotifications.update((items) => items.map((entry) => ({ ...entry, status: 'pinned' })));
      const decided = read(githubNotifications);
      const lookups = world.providers.requests.length;

      later(61);
      expect(await sync()).toEqual({ candidates: [] });
      expect(read(githubNotifications)).toBe(decided);
      expect(world.providers.requests).toHaveLength(lookups + 1);
      expect(asked().map((request) => request.since)).toEqual([undefined, lastModified]);
    });

    it.each<[string, () => void]>([
      ['a refetch', () => (halfStates.github.rebuild = true)],
      [
        'a changed notification number',
        () => settings.update((s) => ({ ...s, notificationNumber: 25 })),
      ],
      [
        'a changed token',
        () =>
          setCurrentSession({
            githubUser: { name: 'Mona', login: 'mona', avatar: 'https://avatars.test/mona' },
            githubAccessToken: 'another-token',
            gitlabUser: null,
            gitlabAccessToken: null,
          }),
      ],
      [
        'a sign-out and a new sign-in',
        () => {
          setCurrentSession(null);
          sendWithoutWaiting(sync());
          setCurrentSession({
            githubUser: { name: 'Mona', login: 'mona', avatar: 'https://avatars.test/mona' },
            githubAccessToken: 'github-token',
            gitlabUser: null,
            gitlabAccessToken: null,
          });
        },
      ],
    ])('is asked for whole after %s', async (_case, change) => {
      conditionalList(firstPage(25));
      await sync();
      change();
      later(61);
      await sync();
      expect(asked().at(-1)?.since).toBeUndefined();
    });

    it('is not asked for again before the poll interval has passed', async () => {
      pollInterval = '300';
      await sync();
      later(61);
      await sync();
      expect(asked()).toHaveLength(1);
      later(240);
      await sync();
      expect(asked()).toHaveLength(2);
    });

    it.each([
      ['a poll interval that is no number', 'soon'],
      ['a poll interval beyond an hour is cut to one', '999999'],
    ])('%s', async (_case, value) => {
      pollInterval = value;
      await sync();
      later(value === 'soon' ? 1 : 3601);
      await sync();
      expect(asked()).toHaveLength(2);
    });
  });

  it('after a rate-limited list sends nothing to GitHub until the reset and keeps the items', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const clock = Date.parse('2024-05-01T12:00:00Z');
    const now = vi.spyOn(Date, 'now').mockReturnValue(clock);
    const shown = [item({ id: 'kept' })];
    githubNotifications.set(shown);
    world.providers.answerWith(firstPage(), () => ({
      status: 403,
      headers: { 'X-RateLimit-Remaining': '0', 'X-RateLimit-Reset': String(clock / 1000 + 600) },
    }));
    for (let round = 0; round < 2; round++) {
      expect((await sync()).failure).toMatch(/rate limit/);
    }
    expect(world.providers.requests).toHaveLength(1);
    expect(read(githubNotifications)).toBe(shown);

    now.mockReturnValue(clock + 600_000);
    world.providers.threads([]);
    await sync();
    expect(world.providers.requests).toHaveLength(2);
  });
});
