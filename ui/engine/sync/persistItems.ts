import type { Readable } from 'svelte/store';
import { storage } from '../storage';
import { githubNotifications, gitlabNotifications } from '../stores';
import type { NotificationItem, SavedNotification } from '../types';
import { savedItemsKeys } from './syncInputs';

/** The seven fields of an item that survive a restart. */
export function toSaved(item: NotificationItem): SavedNotification {
  const saved: SavedNotification = {
    id: item.id,
    description: item.description,
    status: item.status,
    muted: item.muted,
    time: item.time,
  };
  if (item.author) saved.author = item.author;
  if (item.previously) saved.previously = item.previously;
  return saved;
}

/**
 * Writes each item store as it changes. An emptied store is not written, so a "refetch"
 * keeps the stored statuses until the next sync has rebuilt the items from them.
 */
export function persistItemStores(): () => void {
  const persist = (store: Readable<NotificationItem[]>, key: string) =>
    store.subscribe((items) => {
      if (items.length > 0) storage.set(key, items.map(toSaved));
    });
  const stops = [
    persist(githubNotifications, savedItemsKeys.github),
    persist(gitlabNotifications, savedItemsKeys.gitlab),
  ];
  return () => stops.forEach((stop) => stop());
}
