import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { item } from '../filters/fixtures/items';
import { githubNotifications, resetStores, settings } from '../stores';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import type { NotificationItem } from '../types';
import { columnItems, displayedItems } from './displayedItems';
import { feedTrayWindow } from './trayFeed';

const low = item({ id: 'low', priority: { label: 'x', value: -2 } });
const plain = item({ id: 'plain' });
const high = item({ id: 'high', priority: { label: 'y', value: 6 } });
const alsoHigh = item({ id: 'alsoHigh', status: 'read', priority: { label: 'z', value: 6 } });
const done = item({ id: 'done', status: 'done', priority: { label: 'z', value: 9 } });
const ids = (items: readonly NotificationItem[]) => items.map((entry) => entry.id);

describe('displayedItems', () => {
  it.each([
    [true, ['high', 'alsoHigh', 'plain', 'low']],
    [false, ['low', 'plain', 'high', 'alsoHigh']],
  ])('with prioritySorting %s', (sorting, expected) => {
    expect(ids(displayedItems([low, plain, high, done, alsoHigh], sorting))).toEqual(expected);
  });

  it('fills each column with the items of its status', () => {
    const displayed = displayedItems([low, alsoHigh, item({ id: 'pin', status: 'pinned' })], true);
    expect(ids(columnItems(displayed, 'Read'))).toEqual(['alsoHigh']);
    expect(ids(columnItems(displayed, 'Pinned'))).toEqual(['pin']);
    expect(ids(columnItems(displayed, 'Unread'))).toEqual(['low']);
  });
});

describe('feedTrayWindow', () => {
  let shell: FakeBridge;
  let stop: () => void;
  const sent = (event: string) => shell.emitted.filter((entry) => entry.event === event);
  beforeEach(() => {
    resetStores();
    shell = installFakeBridge();
    stop = feedTrayWindow();
  });
  afterEach(() => {
    stop();
    shell.uninstall();
    resetStores();
  });

  // Without animation frames a change is sent once the current script is done.
  const afterFrame = () => Promise.resolve();

  it('sends the list at once, then after each action the latest list once; the settings at every change', async () => {
    githubNotifications.set([plain]);
    githubNotifications.set([plain, done, high]);
    settings.update((s) => ({ ...s, viewMode: 'List' }));
    expect(sent('notifications')).toHaveLength(1);
    await afterFrame();
    expect(sent('notifications').map((entry) => entry.payload)).toEqual([
      { notifications: [] },
      { notifications: [high, plain] },
    ]);
    expect(sent('settings').map((entry) => entry.payload)).toEqual([
      { settings: expect.objectContaining({ viewMode: 'Kanban' }) },
      { settings: expect.objectContaining({ viewMode: 'List' }) },
    ]);
  });

  it('sends the unchanged list and settings again when the tray window starts listening', async () => {
    githubNotifications.set([plain]);
    await afterFrame();
    shell.sendFromShell('tray-listening');
    expect(sent('notifications').map((entry) => entry.payload)).toEqual([
      { notifications: [] },
      { notifications: [plain] },
      { notifications: [plain] },
    ]);
    expect(sent('settings')).toHaveLength(2);
    stop();
    shell.sendFromShell('tray-listening');
    expect(sent('notifications')).toHaveLength(3);
  });
});
