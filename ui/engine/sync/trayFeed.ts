import { emit, isDesktop } from '../bridge';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { settings } from '../stores';
import type { NotificationItem } from '../types';
import { displayedNotifications } from './displayedItems';

const sameItems = (a: readonly NotificationItem[], b: readonly NotificationItem[]) =>
  a.length === b.length && a.every((item, index) => item === b[index]);

/**
 * Sends the displayed list and the settings to the tray window, once at once and then at
 * every change (desktop shell only). Returns the function that stops.
 */
export function feedTrayWindow(): () => void {
  if (!isDesktop()) return () => {};
  let sent: readonly NotificationItem[] | undefined;
  const stops = [
    displayedNotifications.subscribe((notifications) => {
      if (sent && sameItems(sent, notifications)) return;
      sent = notifications;
      sendWithoutWaiting(emit('notifications', { notifications }));
    }),
    settings.subscribe((current) => sendWithoutWaiting(emit('settings', { settings: current }))),
  ];
  return () => stops.forEach((stop) => stop());
}
