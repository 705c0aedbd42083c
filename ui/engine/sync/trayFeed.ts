import { emit, isDesktop, listen } from '../bridge';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { read, settings } from '../stores';
import type { NotificationItem } from '../types';
import { onceAfterNextPaint } from './afterPaint';
import { displayedNotifications } from './displayedItems';

const sameItems = (a: readonly NotificationItem[], b: readonly NotificationItem[]) =>
  a.length === b.length && a.every((item, index) => item === b[index]);

/**
 * Sends the displayed list and the settings to the tray window, once at once, then at every
 * change and whenever the tray window starts listening (desktop shell only): a tray page
 * that loads after the first list still gets it. Returns the function that stops.
 *
 * A changed list crosses to the tray window after the frame that draws the change, the
 * latest list once for all changes until then: sending copies every item.
 */
export function feedTrayWindow(): () => void {
  if (!isDesktop()) return () => {};
  let sent: readonly NotificationItem[] | undefined;
  let latest: NotificationItem[] | undefined;
  let stopped = false;
  const sendItems = (notifications: NotificationItem[]) => {
    sent = notifications;
    sendWithoutWaiting(emit('notifications', { notifications }));
  };
  const sendLatest = () => {
    const notifications = latest;
    latest = undefined;
    if (!stopped && notifications && !(sent && sameItems(sent, notifications))) {
      sendItems(notifications);
    }
  };
  const sendLatestSoon = onceAfterNextPaint(sendLatest);
  const sendSoon = (notifications: NotificationItem[]) => {
    latest = notifications;
    sendLatestSoon();
  };
  const sendSettings = () => sendWithoutWaiting(emit('settings', { settings: read(settings) }));
  const stops = [
    displayedNotifications.subscribe((notifications) => {
      if (!sent) sendItems(notifications);
      else sendSoon(notifications);
    }),
    settings.subscribe(sendSettings),
    listen('tray-listening', () => {
      sendItems(read(displayedNotifications));
      sendSettings();
    }),
  ];
  return () => {
    stopped = true;
    stops.forEach((stop) => stop());
  };
}
