import { invokeWithoutWaiting, isDesktop, notify } from '../bridge';
import { notificationBody } from '../items/descriptionMarkup';
import { read, settings } from '../stores';
import type { NotificationItem } from '../types';

/**
 * One native notification for the first new item of a sync, and the tray's alert image.
 * Nothing on a first load, which would announce every item there is.
 */
export function announceNewItems(
  candidates: readonly NotificationItem[],
  firstLoad: boolean,
): void {
  const first = candidates[0];
  if (!isDesktop() || !first || firstLoad || !read(settings).activateNotifications) return;
  notify(first.title, notificationBody(first));
  invokeWithoutWaiting('update_tray', { newIcon: true });
}
