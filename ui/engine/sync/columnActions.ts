import { fetchGithub } from '../fetchGithub';
import { ignoreFailure, sendWithoutWaiting } from '../sendWithoutWaiting';
import { githubNotifications, gitlabNotifications, read, settings } from '../stores';
import type { ItemStatus, NotificationItem, Provider } from '../types';
import {
  columnItems,
  columnStatus,
  displayedNotifications,
  type ColumnTitle,
} from './displayedItems';
import { itemStore, markThreadRead } from './itemActions';

/** A card dropped on a column takes that column's status. */
export function dropOnColumn(id: string, column: ColumnTitle): void {
  const provider = read(githubNotifications).some((item) => item.id === id) ? 'github' : 'gitlab';
  const status = columnStatus[column];
  // Unlike a card action, a drop on "Read" tells GitHub whatever the status was.
  if (provider === 'github' && status === 'read') markThreadRead(id);
  itemStore(provider).update((items) =>
    items.map((item) => (item.id === id ? { ...item, status } : item)),
  );
}

function setStatus(items: NotificationItem[], ids: ReadonlySet<string>, status: ItemStatus) {
  return items.map((item) => (ids.has(item.id) ? { ...item, status } : item));
}

/**
 * "All" of the Unread column ("read") or of the Read column ("done"): the column's items of
 * the providers in view take the status; GitHub is told that everything is read.
 */
export function markAll(kind: 'read' | 'done'): void {
  const column: ColumnTitle = kind === 'read' ? 'Unread' : 'Read';
  const targets = columnItems(read(displayedNotifications), column);
  const idsFrom = (provider: Provider) =>
    new Set(targets.filter((item) => item.from === provider).map((item) => item.id));
  const { providerView } = read(settings);
  if (providerView !== 'gitlab') {
    githubNotifications.update((items) => setStatus(items, idsFrom('github'), kind));
    sendWithoutWaiting(
      fetchGithub('notifications', { method: 'PUT', body: { read: true } }),
      ignoreFailure,
    );
  }
  if (providerView !== 'github') {
    gitlabNotifications.update((items) => setStatus(items, idsFrom('gitlab'), kind));
  }
}
