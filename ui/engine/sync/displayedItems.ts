import { derived } from 'svelte/store';
import { filteredNotifications } from '../filters/filterStores';
import { settings } from '../stores';
import type { ItemStatus, NotificationItem } from '../types';

/** What the columns and the tray list show: not done, by priority when sorting is on. */
export function displayedItems(
  filtered: readonly NotificationItem[],
  prioritySorting: boolean,
): NotificationItem[] {
  const shown = filtered.filter((item) => item.status !== 'done');
  if (!prioritySorting) return shown;
  // Array.prototype.sort is stable: equal priorities keep their order.
  return shown.sort((a, b) => (b.priority?.value ?? 0) - (a.priority?.value ?? 0));
}

export type ColumnTitle = 'Pinned' | 'Unread' | 'Read';

export const columnStatus: Readonly<Record<ColumnTitle, Exclude<ItemStatus, 'done'>>> = {
  Pinned: 'pinned',
  Unread: 'unread',
  Read: 'read',
};

export function columnItems(
  displayed: readonly NotificationItem[],
  column: ColumnTitle,
): NotificationItem[] {
  return displayed.filter((item) => item.status === columnStatus[column]);
}

/** What the columns and the tray list show, recomputed with the items and the settings. */
export const displayedNotifications = derived(
  [filteredNotifications, settings],
  ([$filtered, $settings]) => displayedItems($filtered, $settings.prioritySorting),
);
