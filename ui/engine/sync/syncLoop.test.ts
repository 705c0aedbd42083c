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
import { dispatchRefetch } from './refetch';
import { syncErrorMessage } from './syncInputs';
import { startSync, stopSync, synced, syncTime } from './syncLoop';

const earlier = '2024-05-01T10:00:00Z';
const later = '2024-05-01T11:00:00Z';
const ids = () => read(githubNotifications).map((item) => item.id);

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
  afterEach(() => tearDownSync(world));

  it('builds everything on the first sync without announcing it, then ends loading', async () => {
    expect(read(loading)).toBe(true);
    await startSync();
    expect(ids()).toEqual(['1']);
    expect(read(loading)).toBe(false);
    expect(read(synced)).toBe(true);
    expect(world.shell?.notifications).toEqual([]);
    expect(world.shell?.invoked.filter((call) => call.args?.newIcon)).toEqual([]);
  });

  it('announces the first new item of a later sync once, without a leading space for no author', async () => {
    await startSync();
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
    await startSync();
    const before = read(githubNotifications);
    await tick(61);
    expect(listRequests()).toBe(2);
    expect(read(githubNotifications)).toBe(before);
    expect(world.shell?.notifications).toEqual([]);
  });

  it('raises no notification when they are switched off', async () => {
    settings.update((current) => ({ ...current, activateNotifications: false }));
    await startSync();
    world.providers.threads([workflowThread('2', later)]);
    await tick(61);
    expect(ids()).toEqual(['2', '1']);
    expect(world.shell?.notifications).toEqual([]);
  });

  it('syncs every 61 ticks', async () => {
    await startSync();
    await tick(60);
    expect(read(syncTime)).toBe(60);
    expect(listRequests()).toBe(1);
    await tick(1);
    expect(read(syncTime)).toBe(0);
    expect(listRequests()).toBe(2);
  });

  it('on "refetch" empties the items and syncs anew, without resetting the counter', async () => {
    await startSync();
    await tick(30);
    world.providers.threads([workflowThread('9', later)]);
    dispatchRefetch();
    expect(ids()).toEqual([]);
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
    await startSync();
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
    await startSync();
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
    await startSync();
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
    await startSync();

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
    expect(read(fetchError)).toBe(syncErrorMessage);
    expect(error).toHaveBeenCalledWith(new Error('500'));

    world.providers.threads([workflowThread('1', earlier)]);
    await tick(61);
    expect(read(fetchError)).toBeNull();
    error.mockRestore();
  });
});
