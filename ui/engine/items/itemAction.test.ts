import { describe, expect, it } from 'vitest';
import type { ItemAction, ItemStatus } from '../types';
import { itemAfterAction } from './itemAction';

describe('itemAfterAction', () => {
  it.each<[ItemStatus, ItemAction, ItemStatus]>([
    ['unread', 'read', 'read'],
    ['done', 'read', 'read'],
    ['read', 'unread', 'unread'],
    ['pinned', 'unread', 'unread'],
    ['read', 'pinned', 'pinned'],
    ['done', 'pinned', 'pinned'],
    ['pinned', 'pinned', 'unread'],
    ['unread', 'done', 'done'],
    ['pinned', 'done', 'done'],
    ['done', 'done', 'read'],
  ])('%s item after "%s" is %s', (status, action, expected) => {
    const after = itemAfterAction({ id: '1', status, muted: false }, action);
    expect(after).toEqual({ id: '1', status: expected, muted: false });
  });

  it('returns to unread, not to the earlier status, when pinned twice', () => {
    const pinnedTwice = itemAfterAction(
      itemAfterAction({ status: 'read' as ItemStatus, muted: false }, 'pinned'),
      'pinned',
    );
    expect(pinnedTwice.status).toBe('unread');
  });

  it('flips muted without touching the status or the original record', () => {
    const item = { status: 'pinned' as ItemStatus, muted: false };
    const muted = itemAfterAction(item, 'muted');
    expect(muted).toEqual({ status: 'pinned', muted: true });
    expect(itemAfterAction(muted, 'muted').muted).toBe(false);
    expect(item.muted).toBe(false);
  });
});
