import { emit, isDesktop, open, windowLabel } from '../bridge';
import { fetchGithub } from '../fetchGithub';
import { itemAfterAction } from '../items/itemAction';
import { ignoreFailure, sendWithoutWaiting } from '../sendWithoutWaiting';
import { githubNotifications, gitlabNotifications, read, settings } from '../stores';
import type { ItemAction, NotificationItem, Provider } from '../types';
import { onceAfterNextPaint, whenPageHides } from './afterPaint';

export const itemStore = (provider: Provider) =>
  provider === 'github' ? githubNotifications : gitlabNotifications;

// Threads to mark read on GitHub once the action's frame is drawn, or at once when the page
// hides before that.
const unsentReads = new Set<string>();
let stopWaitingForHide: (() => void) | undefined;

function sendReads(): void {
  stopWaitingForHide?.();
  stopWaitingForHide = undefined;
  for (const id of unsentReads) {
    sendWithoutWaiting(
      fetchGithub(`notifications/threads/${encodeURIComponent(id)}`, {
        method: 'PATCH',
        keepalive: true,
      }),
      ignoreFailure,
    );
  }
  unsentReads.clear();
}

const sendReadsSoon = onceAfterNextPaint(sendReads);

/** Marks one thread read on GitHub; nobody waits for it and a failure changes nothing. */
export function markThreadRead(id: string): void {
  unsentReads.add(id);
  sendReadsSoon();
  stopWaitingForHide ??= whenPageHides(sendReads);
}

const marksThreadRead: ReadonlySet<ItemAction> = new Set(['read', 'done', 'pinned']);

/** A card action in the main window: the local status, and GitHub told of a first reading. */
export function applyItemAction(id: string, provider: Provider, action: ItemAction): void {
  const item = read(itemStore(provider)).find((entry) => entry.id === id);
  if (!item) return;
  if (provider === 'github' && item.status === 'unread' && marksThreadRead.has(action)) {
    markThreadRead(id);
  }
  itemStore(provider).update((items) =>
    items.map((entry) => (entry.id === id ? itemAfterAction(entry, action) : entry)),
  );
}

/** A card action wherever the card is: the tray window hands it to the main window. */
export function requestItemAction(item: NotificationItem, action: ItemAction): void {
  if (windowLabel() === 'tray') {
    sendWithoutWaiting(emit(`notification-toggle:${item.id}`, { status: action, from: item.from }));
    return;
  }
  applyItemAction(item.id, item.from, action);
}

/** Opens the item's page, reading it first when the settings say so. */
export function openInBrowser(item: NotificationItem): void {
  if (!item.url) return;
  if (read(settings).readWhenOpenInBrowser && item.status === 'unread') {
    requestItemAction(item, 'read');
  }
  openAddress(item.url);
}

/** Opens an address in the system's default browser, or in a new tab outside the shell. */
export function openAddress(url: string): void {
  if (isDesktop()) sendWithoutWaiting(open(url));
  else globalThis.open?.(url, '_blank');
}
