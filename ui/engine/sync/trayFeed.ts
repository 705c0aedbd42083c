import { emit, isDesktop, listen } from '../bridge';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { read, settings } from '../stores';
import type { NotificationItem } from '../types';
import { displayedNotifications } from './displayedItems';

const sameItems = (a: readonly NotificationItem[], b: readonly NotificationItem[]) =>
  a.length === b.length && a.every((item, index) => item === b[index]);

/**
 * Sends the displayed list and the settings to the tray window, once at once, then at every
 * change and whenever the tray window starts listening (desktop shell only): a tray page
 * that loads after the first list still gets it. Returns the function that stops.
 */
export function feedTrayWindow(): () => void {
  if (!isDesktop()) return () => {};
  let sent: readonly NotificationItem[] | undefined;
  const sendItems = (notifications: NotificationItem[]) => {
    sent = notifications;
    sendWithoutWaiting(emit('notifications', { notifications }));
  };
  const sendSettings = () => sendWithoutWaiting(emit('settings', { settings: read(settings) }));
  const stops = [
    displayedNotifications.subscribe((notifications) => {
      if (!sent || !sameItems(sent, notifications)) sendItems(notifications);
    }),
    settings.subscribe(sendSettings),
    listen('tray-listening', () => {
      sendItems(read(displayedNotifications));
      sendSettings();
    }),
  ];
  return () => stops.forEach((stop) => stop());
}
