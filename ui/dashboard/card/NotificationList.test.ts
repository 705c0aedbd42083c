// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { gitlabItem, item } from '$engine/filters/fixtures/items';
import { resetStores } from '$engine/stores';
import NotificationList from './NotificationList.svelte';

describe('NotificationList', () => {
  afterEach(resetStores);

  it('shows pinned, then unread, then read items, each in the given order, and no done item', () => {
    const notifications = [
      item({ id: 'r1', status: 'read' }),
      gitlabItem({ id: 'u1', status: 'unread' }),
      item({ id: 'd1', status: 'done' }),
      item({ id: 'p1', status: 'pinned' }),
      item({ id: 'u2', status: 'unread' }),
    ];
    const { container } = render(NotificationList, { notifications });
    const shown = [...container.querySelectorAll<HTMLElement>('[data-item-id]')].map(
      (card) => `${card.dataset.from}:${card.dataset.itemId}`,
    );
    expect(shown).toEqual(['github:p1', 'gitlab:u1', 'github:u2', 'github:r1']);
    expect(screen.queryByText('No notifications to display')).toBeNull();
  });

  it('shows the placeholder when nothing is left to show', () => {
    render(NotificationList, { notifications: [item({ status: 'done' })] });
    expect(screen.getByText('No notifications to display')).toBeTruthy();
    expect(screen.getByText('Well done!')).toBeTruthy();
  });
});
