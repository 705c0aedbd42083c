import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  mergeRequestEvent,
  paths,
  labels,
  mergeRequest,
} from '$accounts/gitlab/fixtures/gitlabFixtures';
import {
  fetchError,
  githubNotifications,
  gitlabNotifications,
  loading,
  read,
  settings,
} from '../stores';
import { firstPage, gitlabApi, settle, workflowThread } from './fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';
import { defaultProviderTimeoutMs, setProviderTimeout } from '../providerRequest';
import { dispatchRefetch } from './refetch';
import { syncTooLongMessage } from './syncErrors';
import { startSync, stopSync, syncDeadlineMs, synced, syncTime } from './syncLoop';

const earlier = '2024-05-01T10:00:00Z';
const later = '2024-05-01T11:00:00Z';
const ids = () => read(githubNotifications).map((item) => item.id);
const start = () => startSync({ buildGitlabItems });

/** Runs `seconds` ticks and lets the syncs they start finish. */
async function tick(seconds: number) {
  await vi.advanceTimersByTimeAsync(seconds * 1000);
  await settle();
}

describe('the sync loop', () => {
  let world: SyncWorld;
  const listRequests = () => world.providers.gets(firstPage()).length;
  beforeEach(() => {
    world = setUpSync({ desktop: true });
    world.providers.threads([workflowThread('1', earlier)]);
  });
  afterEach(() => {
    vi.restoreAllMocks();
    setProviderTimeout(defaultProviderTimeoutMs);
    tearDownSync(world);
  });

  it('builds everything on the first sync without announcing it, then ends loading', async () => {
    expect(read(loading)).toBe(true);
    await start();
    expect(ids()).toEqual(['1']);
    expect(read(loading)).toBe(false);
    expect(read(synced)).toBe(true);
    expect(world.shell?.notifications).toEqual([]);
    expect(world.shell?.invoked.filter((call) => call.args?.newIcon)).toEqual([]);
  });

  it('announces the first new item of a later sync once, without a leading space for no author', async () => {
    await start();
    world.providers.threads([
      workflowThread('2', later),
      workflowThread('3', later),
      workflowThread('1', earlier),
    ]);
    await tick(61);
    expect(ids()).toEqual(['2', '3', '1']);
    expect(world.shell?.notifications).toEqual([
      { title: 'CI for 2', options: { body: 'Workflow run failed' } },
    ]);
    expect(world.shell?.invoked).toContainEqual({ name: 'update_tray', args: { newIcon: true } });
  });

  it('leaves the stores untouched and stays silent when nothing changed', async () => {
    await start();
    const before = read(githubNotifications);
    await tick(61);
    expect(listRequests()).toBe(2);
    expect(read(githubNotifications)).toBe(before);
    expect(world.shell?.notifications).toEqual([]);
  });

  it('raises no notification when they are switched off', async () => {
    settings.update((current) => ({ ...current, activateNotifications: false }));
    await start();
    world.providers.threads([workflowThread('2', later)]);
    await tick(61);
    expect(ids()).toEqual(['2', '1']);
    expect(world.shell?.notifications).toEqual([]);
  });

  it('syncs every 61 ticks', async () => {
    await start();
    await tick(60);
    expect(read(syncTime)).toBe(60);
    expect(listRequests()).toBe(1);
    await tick(1);
    expect(read(syncTime)).toBe(0);
    expect(listRequests()).toBe(2);
  });

  it('on "refetch" builds everything anew, without resetting the counter', async () => {
    await start();
    await tick(30);
    world.providers.threads([workflowThread('9', later)]);
    dispatchRefetch();
    // The shown items stay until the new ones are there.
    expect(ids()).toEqual(['1']);
    await settle();
    expect(ids()).toEqual(['9']);
    expect(world.shell?.notifications).toEqual([]);
    expect(read(syncTime)).toBe(30);

    await tick(30);
    expect(listRequests()).toBe(2);
    await tick(1);
    expect(listRequests()).toBe(3);
  });

  it('skips a due tick while a sync still runs', async () => {
    // Requests that take long but each within its deadline keep a sync running past a tick.
    setProviderTimeout(syncDeadlineMs * 2);
    await start();
    const release = world.providers.hold(firstPage(), [workflowThread('1', earlier)]);
    await tick(61);
    expect(read(synced)).toBe(false);
    await tick(61);
    expect(listRequests()).toBe(2);

    release();
    await settle();
    expect(read(synced)).toBe(true);
    await tick(61);
    expect(listRequests()).toBe(3);
  });

  it('drops the results of a sync that a "refetch" superseded', async () => {
    await start();
    const release = world.providers.hold(firstPage(), [
      workflowThread('stale', later),
      workflowThread('1', earlier),
    ]);
    await tick(61);
    world.providers.threads([workflowThread('fresh', later)]);
    dispatchRefetch();
    await settle();
    expect(ids()).toEqual(['fresh']);

    release();
    await settle();
    expect(ids()).toEqual(['fresh']);
    expect(world.shell?.notifications).toEqual([]);
    expect(read(synced)).toBe(true);
  });

  it('stops ticking and listening when stopped', async () => {
    await start();
    stopSync();
    await tick(200);
    dispatchRefetch();
    expect(listRequests()).toBe(1);
    expect(ids()).toEqual(['1']);
  });

  it('keeps the items of a failing half while the other half updates', async () => {
    const project = { url: 'http://gitlab.test/acme/web/app', id: 278964 };
    settings.update((current) => ({ ...current, gitlabRepos: [project] }));
    const gitlab = (path: string) => `${gitlabApi}${path}`;
    world.providers
      .answer(gitlab(paths.labels()), labels())
      .answer(gitlab(paths.events()), [])
      .answer(gitlab(paths.mergeRequest()), mergeRequest())
      .answer(gitlab(paths.mergeRequestNotes()), []);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await start();

    world.providers.answer(firstPage(), { message: 'Server Error' }, 500);
    world.providers.answer(gitlab(paths.events()), [
      {
        ...mergeRequestEvent({ action_name: 'approved', created_at: later }),
        repository: undefined,
      },
    ]);
    await tick(61);
    expect(ids()).toEqual(['1']);
    expect(read(gitlabNotifications).map((item) => item.description)).toEqual([
      '*approved* this merge request',
    ]);
    expect(read(fetchError)).toBe(
      'GitHub is having trouble (error 500). Notewell will try again at the next sync.',
    );
    expect(error).toHaveBeenCalledWith(expect.objectContaining({ status: 500 }));

    world.providers.threads([workflowThread('1', earlier)]);
    await tick(61);
    expect(read(fetchError)).toBeNull();
    error.mockRestore();
  });

  it('writes the halves’ items together while the loading screen covers the board, each at once after', async () => {
    const project = { url: 'http://gitlab.test/acme/web/app', id: 278964 };
    settings.update((current) => ({ ...current, gitlabRepos: [project] }));
    const gitlab = (path: string) => `${gitlabApi}${path}`;
    const approval = (time: string) => ({
      ...mergeRequestEvent({ action_name: 'approved', created_at: time }),
      repository: undefined,
    });
    world.providers
      .answer(gitlab(paths.labels()), labels())
      .answer(gitlab(paths.mergeRequest()), mergeRequest())
      .answer(gitlab(paths.mergeRequestNotes()), []);
    let releaseGitlab = world.providers.hold(gitlab(paths.events()), [approval(earlier)]);
    const starting = start();
    await settle();
    expect([ids(), read(loading)]).toEqual([[], true]);
    releaseGitlab();
    await starting;
    expect([ids(), read(gitlabNotifications).length, read(loading)]).toEqual([['1'], 1, false]);

    world.providers.threads([workflowThread('1', earlier), workflowThread('2', later)]);
    releaseGitlab = world.providers.hold(gitlab(paths.events()), [approval(later)]);
    await tick(61);
    expect(ids()).toEqual(['2', '1']);
    releaseGitlab();
    await settle();
  });

  it('keeps the shown items through a "refetch" that fails, and rebuilds at the next sync', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await start();
    world.providers.answer(firstPage(), {}, 503);
    dispatchRefetch();
    await settle();
    expect(ids()).toEqual(['1']);
    expect(read(fetchError)).toContain('error 503');

    world.providers.threads([workflowThread('9', later)]);
    await tick(61);
    expect(ids()).toEqual(['9']);
    expect(world.shell?.notifications).toEqual([]);
  });

  it.each([
    [
      'a request that never ends',
      defaultProviderTimeoutMs,
      30,
      'GitHub did not answer within 30 seconds',
    ],
    [
      'a sync that runs past its deadline',
      syncDeadlineMs * 2,
      syncDeadlineMs / 1000,
      syncTooLongMessage,
    ],
  ])(
    'ends %s with its message, and syncs again at the next tick',
    async (_case, timeout, seconds, words) => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      setProviderTimeout(timeout);
      await start();
      world.providers.hold(firstPage(), []);
      await tick(61);
      expect(read(synced)).toBe(false);
      await tick(seconds);
      expect(read(synced)).toBe(true);
      expect(read(fetchError)).toContain(words);

      world.providers.threads([workflowThread('2', later), workflowThread('1', earlier)]);
      await tick(61);
      expect(ids()).toEqual(['2', '1']);
      expect(read(fetchError)).toBeNull();
    },
  );

  it('ends the loading screen and keeps ticking when a sync throws', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    settings.update((current) => ({
      ...current,
      gitlabRepos: [{ url: 'http://gitlab.test/acme/app', id: 1 }],
    }));
    await startSync({
      buildGitlabItems: () => {
        throw new Error('unexpected');
      },
    });
    expect(read(loading)).toBe(false);
    expect(error).toHaveBeenCalled();
    await tick(61);
    expect(listRequests()).toBe(2);
  });
});
