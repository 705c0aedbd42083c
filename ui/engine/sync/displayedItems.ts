import { derived } from 'svelte/store';
import { filteredNotifications } from '../filters/filterStores';
import { highestFirst } from '../items/stableOrder';
import { settings } from '../stores';
import type { ItemStatus, NotificationItem } from '../types';

// Stable: equal priorities keep their order. A change between unread, read and pinned keeps
// the list's priorities, so the last order is reused.
const byPriority = highestFirst((item: NotificationItem) => item.priority?.value ?? 0);

/** What the columns and the tray list show: not done, by priority when sorting is on. */
export function displayedItems(
  filtered: readonly NotificationItem[],
  prioritySorting: boolean,
): NotificationItem[] {
  const shown = filtered.filter((item) => item.status !== 'done');
  return prioritySorting ? byPriority(shown) : shown;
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
