import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gitlabItem, item } from '../filters/fixtures/items';
import { createDefaultSettings, read, resetStores, settings, theme } from '../stores';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import type { NotificationItem } from '../types';
import { readMirroredItems } from './mirroredItems';
import { afterFocusLoss, mirrorMainWindow } from './trayMirror';

function fakeRoot(painted: string | null) {
  const attributes = new Map<string, string>();
  if (painted !== null) attributes.set('data-theme', painted);
  return {
    attributes,
    getAttribute: (name: string) => attributes.get(name) ?? null,
    setAttribute: (name: string, value: string) => void attributes.set(name, value),
  };
}

describe('mirrorMainWindow', () => {
  let shell: FakeBridge;
  let shown: NotificationItem[][];
  const show = (items: NotificationItem[]) => void shown.push(items);
  beforeEach(() => {
    resetStores();
    shown = [];
    shell = installFakeBridge({ windowLabel: 'tray' });
  });
  afterEach(() => {
    shell.uninstall();
    resetStores();
  });

  it('replaces the items, the settings and the theme with each event', async () => {
    const root = fakeRoot('light');
    const mirror = mirrorMainWindow(root, show);
    expect(shell.emitted).toEqual([]);
    await mirror.ready;
    // Listening, it asks the main window for the list it may have sent before.
    await vi.waitFor(() => expect(shell.emitted).toEqual([{ event: 'tray-listening' }]));
    const pinned = item({ id: '1', status: 'pinned', labels: [{ name: 'bug', color: 'd73a4a' }] });
    const fromGitlab = gitlabItem({ id: 'g' });
    shell.sendFromShell('notifications', { notifications: [pinned, fromGitlab] });
    shell.sendFromShell('notifications', { notifications: [] });
    expect(shown).toEqual([[pinned, fromGitlab], []]);

    shell.sendFromShell('settings', {
      settings: { ...createDefaultSettings(), showPriority: false },
    });
    expect(read(settings).showPriority).toBe(false);
    shell.sendFromShell('theme', { theme: 'dark' });
    expect([read(theme), root.getAttribute('data-theme')]).toEqual(['dark', 'dark']);

    // Malformed events change nothing.
    shell.sendFromShell('settings', { settings: 'Dark' });
    shell.sendFromShell('theme', { theme: 'System' });
    shell.sendFromShell('notifications', { notifications: 'none' });
    expect(read(settings).showPriority).toBe(false);
    expect(read(theme)).toBe('dark');
    expect(shown.at(-1)).toEqual([]);

    mirror.stop();
    expect(shell.listenerCount()).toBe(0);
  });

  it.each([
    ['dark', 'dark'],
    ['light', 'light'],
    [null, 'light'],
    ['sepia', 'light'],
  ])('starts from the painted theme %s: %s', async (painted, expected) => {
    const mirror = mirrorMainWindow(fakeRoot(painted), show);
    await mirror.ready;
    expect(read(theme)).toBe(expected);
    mirror.stop();
  });

  it('listens for nothing outside the shell', async () => {
    shell.uninstall();
    const mirror = mirrorMainWindow(fakeRoot('dark'), show);
    await mirror.ready;
    expect(read(theme)).toBe('light');
    mirror.stop();
  });
});

describe('readMirroredItems', () => {
  it('keeps the good entries and drops malformed optional fields', () => {
    const good = item({ id: '1', priority: { label: 'Team', value: 3 } });
    const withoutLabels = item({ id: '2' });
    const read = readMirroredItems({
      notifications: [
        good,
        { ...good, id: '' },
        { ...good, status: 'archived' },
        { ...good, repository: null },
        { ...withoutLabels, author: 7, priority: { label: 'x' }, labels: [{ name: 1 }] },
        'junk',
      ],
    });
    expect(read).toEqual([good, { ...withoutLabels, author: undefined, labels: [] }].map(clean));
  });
});

// Fields set to undefined are absent in what the reader builds.
const clean = (value: object) => JSON.parse(JSON.stringify(value)) as unknown;

describe('afterFocusLoss', () => {
  it('runs the action 10 ms after each focus loss, and not after the stop', () => {
    vi.useFakeTimers();
    const target = new EventTarget();
    const action = vi.fn();
    const stop = afterFocusLoss(target, 10, action);
    target.dispatchEvent(new Event('blur'));
    vi.advanceTimersByTime(9);
    expect(action).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(action).toHaveBeenCalledTimes(1);
    target.dispatchEvent(new Event('blur'));
    stop();
    target.dispatchEvent(new Event('blur'));
    vi.advanceTimersByTime(20);
    expect(action).toHaveBeenCalledTimes(1);
    vi.useRealTimers();
  });
});
