import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { item } from '../filters/fixtures/items';
import { githubNotifications, resetStores, settings } from '../stores';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { keepTrayTitle, trayTitle } from './trayTitle';

const titles = (shell: FakeBridge) =>
  shell.invoked.filter((call) => call.name === 'update_tray').map((call) => call.args?.title);

describe('trayTitle', () => {
  it.each([
    [['unread', 'read', 'unread', 'pinned'], '2 unread'],
    [['read', 'done'], ''],
  ] as const)('%j gives %j', (statuses, title) => {
    expect(trayTitle(statuses.map((status) => item({ status })))).toBe(title);
  });
});

describe('keepTrayTitle', () => {
  let shell: FakeBridge;
  let stop: () => void;
  beforeEach(() => {
    vi.useFakeTimers();
    resetStores();
    shell = installFakeBridge({ commands: { update_tray: () => null } });
    settings.update((s) => ({ ...s, activeTray: false }));
    stop = keepTrayTitle();
  });
  afterEach(() => {
    stop();
    shell.uninstall();
    vi.useRealTimers();
    resetStores();
  });

  it('follows the filtered items, but an empty list leaves the title as it was', () => {
    githubNotifications.set([item(), item({ status: 'read' })]);
    githubNotifications.set([]);
    expect(titles(shell)).toEqual(['1 unread']);
  });

  it('sends the title again 10 ms after the tray icon is switched on', () => {
    githubNotifications.set([item({ status: 'read' })]);
    settings.update((s) => ({ ...s, activeTray: true }));
    vi.advanceTimersByTime(9);
    expect(titles(shell)).toEqual(['']);
    vi.advanceTimersByTime(1);
    expect(titles(shell)).toEqual(['', '']);
  });

  it('does nothing outside the desktop shell', () => {
    shell.uninstall();
    const stopHere = keepTrayTitle();
    githubNotifications.set([item()]);
    stopHere();
    expect(titles(shell)).toEqual([]);
  });
});
