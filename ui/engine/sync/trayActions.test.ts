import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';
import { gitlabItem, item } from '../filters/fixtures/items';
import { currentSession } from '../session';
import { githubNotifications, gitlabNotifications, read } from '../stores';
import { installFakeBridge } from '../testing/fakeBridge';
import { githubApi, settle, workflowThread } from './fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { startDashboard } from './startDashboard';
import { carryOutTrayActions } from './trayActions';

const patches = (world: SyncWorld) =>
  world.providers.requests.filter((request) => request.method === 'PATCH').map((r) => r.url);
const statusOf = (id: string) =>
  [...read(githubNotifications), ...read(gitlabNotifications)].find((entry) => entry.id === id)
    ?.status;

describe('tray actions in the main window', () => {
  let world: SyncWorld;
  let fromTray: (id: string, payload: unknown) => void;
  beforeEach(() => {
    world = setUpSync({ desktop: true });
    world.providers.answer(`${githubApi}notifications/threads/7`, undefined, 205, 'PATCH');
    fromTray = (id, payload) => world.shell?.sendFromShell(`notification-toggle:${id}`, payload);
  });
  afterEach(() => tearDownSync(world));

  it('applies each event exactly once, to the store that holds the item', async () => {
    githubNotifications.set([item({ id: '7' }), item({ id: '8', status: 'read' })]);
    gitlabNotifications.set([gitlabItem({ id: 'g1' })]);
    const stop = carryOutTrayActions();
    await settle();
    // Store changes must not add listeners for items already followed.
    githubNotifications.update((items) => [...items]);
    await settle();
    expect(world.shell?.listenerCount()).toBe(3);

    fromTray('7', { status: 'pinned' });
    fromTray('g1', { status: 'read' });
    expect([statusOf('7'), statusOf('g1')]).toEqual(['pinned', 'read']);
    fromTray('7', { status: 'pinned' });
    expect(statusOf('7')).toBe('unread');
    await settle();
    expect(patches(world)).toEqual([`${githubApi}notifications/threads/7`]);
    stop();
    expect(world.shell?.listenerCount()).toBe(0);
  });

  it('acts on the item of the provider named, when two share an id', async () => {
    githubNotifications.set([item({ id: '5' })]);
    gitlabNotifications.set([gitlabItem({ id: '5' })]);
    const stop = carryOutTrayActions();
    await settle();
    fromTray('5', { status: 'done', from: 'gitlab' });
    expect(read(gitlabNotifications)[0]?.status).toBe('done');
    expect(read(githubNotifications)[0]?.status).toBe('unread');
    stop();
  });

  it.each([
    ['an unknown item', 'nope', { status: 'read' }],
    ['an item of another provider', '8', { status: 'read', from: 'gitlab' }],
    ['an unknown provider', '8', { status: 'read', from: 'bitbucket' }],
    ['an unknown action', '8', { status: 'archived' }],
    ['no payload', '8', null],
  ])('does nothing for %s', async (_case, id, payload) => {
    githubNotifications.set([item({ id: '8' })]);
    const before = read(githubNotifications);
    const stop = carryOutTrayActions();
    await settle();
    fromTray(id, payload);
    await settle();
    expect(read(githubNotifications)).toBe(before);
    expect(world.providers.requests).toEqual([]);
    stop();
  });

  it('follows the items as they come and go', async () => {
    const stop = carryOutTrayActions();
    await settle();
    githubNotifications.set([item({ id: '8' })]);
    await settle();
    fromTray('8', { status: 'done' });
    expect(statusOf('8')).toBe('done');

    githubNotifications.set([item({ id: '9' })]);
    await settle();
    expect(world.shell?.listenerCount()).toBe(1);
    fromTray('9', { status: 'read' });
    expect(statusOf('9')).toBe('read');
    stop();
  });

  it('leaves the tray window itself alone', async () => {
    world.shell?.uninstall();
    const tray = installFakeBridge({ windowLabel: 'tray' });
    githubNotifications.set([item({ id: '8' })]);
    const stop = carryOutTrayActions();
    await settle();
    expect(tray.listenerCount()).toBe(0);
    stop();
    tray.uninstall();
  });

  it('runs with the dashboard, with no card anywhere, until the dashboard stops', async () => {
    world.providers.threads([workflowThread('7', '2024-05-01T10:00:00Z')]);
    const run = startDashboard(currentSession(), { buildGitlabItems });
    await settle();
    expect(statusOf('7')).toBe('unread');

    fromTray('7', { status: 'read' });
    expect(statusOf('7')).toBe('read');
    await settle();
    expect(patches(world)).toEqual([`${githubApi}notifications/threads/7`]);

    run.stop();
    fromTray('7', { status: 'unread' });
    expect(statusOf('7')).toBe('read');
  });
});
