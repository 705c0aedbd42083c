import { afterEach, describe, expect, it, vi } from 'vitest';
import { gitlabItem } from '$engine/filters/fixtures/items';
import { gitlabNotifications, read, resetStores } from '$engine/stores';
import { installFakeBridge } from '$engine/testing/fakeBridge';
import type { ItemStatus, ItemType } from '$engine/types';
import { actionButtons, cardOpener, runCardAction } from './cardActions';

const names = (status: ItemStatus, type: ItemType, url?: string, muted = false) =>
  actionButtons({ status, type, url }, muted).map((entry) => entry.name);

describe('card actions', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    resetStores();
  });

  it.each<[ItemStatus, ItemType, string | undefined, boolean, string[]]>([
    ['unread', 'release', undefined, false, ['Mark as read', 'Mark as done', 'Pin']],
    ['read', 'commit', undefined, false, ['Mark as done', 'Mark as unread', 'Pin']],
    ['pinned', 'workflow', undefined, false, ['Mark as done', 'Unpin']],
    ['done', 'release', undefined, false, ['Restore']],
    [
      'unread',
      'pr',
      'https://x.test/1',
      false,
      ['Mark as read', 'Mark as done', 'Pin', 'Open in browser', 'Mute'],
    ],
    ['done', 'issue', undefined, true, ['Restore', 'Muted']],
    [
      'pinned',
      'discussion',
      'https://x.test/1',
      true,
      ['Mark as done', 'Unpin', 'Open in browser', 'Muted'],
    ],
  ])('%s %s (url %s, muted %s) offers %j', (status, type, url, muted, expected) => {
    expect(names(status, type, url, muted)).toEqual(expected);
  });

  it('styles the first button primary and points the edge tooltips to the bottom right', () => {
    const look = (status: ItemStatus) =>
      actionButtons({ status, type: 'pr' }, false).map((entry) => [
        entry.primary,
        entry.tooltipPosition,
      ]);
    expect(look('unread')[0]).toEqual([true, 'bottom right']);
    expect(look('read')[0]).toEqual([true, 'bottom right']);
    expect(look('pinned')[0]).toEqual([true, 'bottom right']);
    expect(look('done')[0]).toEqual([true, 'bottom']);
    expect(look('unread').slice(1)).toEqual(Array(3).fill([false, 'bottom']));
  });

  it('applies an action in the main window, but only hands it on from the tray', () => {
    const unread = gitlabItem({ id: '7' });
    gitlabNotifications.set([unread]);
    const main = installFakeBridge({ windowLabel: 'main' });
    expect(runCardAction(unread, 'muted')).toBe(true);
    expect(read(gitlabNotifications)[0]?.muted).toBe(true);
    main.uninstall();

    const tray = installFakeBridge({ windowLabel: 'tray' });
    expect(runCardAction(unread, 'pinned')).toBe(false);
    expect(read(gitlabNotifications)[0]?.status).toBe('unread');
    expect(tray.emitted).toEqual([
      { event: 'notification-toggle:7', payload: { status: 'pinned', from: 'gitlab' } },
    ]);
    tray.uninstall();
  });

  it('opens addresses in a new tab, never while the card is dragged', () => {
    const open = vi.fn();
    vi.stubGlobal('open', open);
    let dragged = true;
    const openUrl = cardOpener(() => dragged);
    openUrl('https://x.test/dragged');
    dragged = false;
    openUrl('https://x.test/dropped');
    expect(open.mock.calls).toEqual([['https://x.test/dropped', '_blank']]);
  });
});
