import { afterEach, describe, expect, it, vi } from 'vitest';
import { gitlabItem } from '$engine/filters/fixtures/items';
import { gitlabNotifications, read, resetStores, settings } from '$engine/stores';
import type { ItemAction, ItemStatus, NotificationItem } from '$engine/types';
import { runKeyCommand } from './keyActions';

const action = (name: ItemAction) => ({ kind: 'action', action: name }) as const;

function stored(patch: Partial<NotificationItem>): NotificationItem {
  const entry = gitlabItem({ id: '5', ...patch });
  gitlabNotifications.set([entry]);
  return entry;
}

describe('card keys', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    resetStores();
  });

  it.each<[ItemStatus, ItemAction, ItemStatus]>([
    ['unread', 'read', 'read'],
    ['read', 'unread', 'unread'],
    ['unread', 'done', 'done'],
    ['done', 'done', 'read'],
    ['read', 'pinned', 'pinned'],
    ['pinned', 'pinned', 'unread'],
  ])('on a %s card, %s makes it %s', (status, name, expected) => {
    expect(runKeyCommand(stored({ status }), action(name))).toBe(true);
    expect(read(gitlabNotifications)[0]?.status).toBe(expected);
  });

  it.each<[ItemStatus, ItemAction]>([
    ['read', 'read'],
    ['unread', 'unread'],
    ['done', 'pinned'],
    ['done', 'unread'],
    ['pinned', 'read'],
  ])('on a %s card, %s does nothing: the card offers no such button', (status, name) => {
    expect(runKeyCommand(stored({ status }), action(name))).toBe(false);
    expect(read(gitlabNotifications)[0]?.status).toBe(status);
  });

  it('mutes only the types the card offers muting for', () => {
    expect(runKeyCommand(stored({ type: 'issue' }), action('muted'))).toBe(true);
    expect(read(gitlabNotifications)[0]?.muted).toBe(true);
    expect(runKeyCommand(stored({ type: 'release' }), action('muted'))).toBe(false);
    expect(read(gitlabNotifications)[0]?.muted).toBe(false);
  });

  it('opens like the title does, reading the item first when the settings say so', () => {
    const open = vi.fn();
    vi.stubGlobal('open', open);
    settings.update((value) => ({ ...value, readWhenOpenInBrowser: true }));
    expect(runKeyCommand(stored({ url: 'https://x.test/5' }), { kind: 'open' })).toBe(true);
    expect(open).toHaveBeenCalledWith('https://x.test/5', '_blank');
    expect(read(gitlabNotifications)[0]?.status).toBe('read');
    expect(runKeyCommand(stored({ url: undefined }), { kind: 'open' })).toBe(false);
    expect(open).toHaveBeenCalledTimes(1);
  });
});
