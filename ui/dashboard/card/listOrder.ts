import type { ItemStatus, NotificationItem } from '$engine/types';

const shownStatuses: readonly ItemStatus[] = ['pinned', 'unread', 'read'];

/** Pinned items first, then unread, then read, each in the given order; done items left out. */
export function listOrder(items: readonly NotificationItem[]): NotificationItem[] {
  return shownStatuses.flatMap((status) => items.filter((item) => item.status === status));
}
