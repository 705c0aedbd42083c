import { derived } from 'svelte/store';
import { invokeWithoutWaiting, isDesktop } from '../bridge';
import { filteredNotifications } from '../filters/filterStores';
import { read, settings } from '../stores';
import type { NotificationItem } from '../types';

// The shell re-creates the tray icon without title when activeTray turns on; the title
// follows once that has happened.
const afterTrayShown = 10;

export function trayTitle(items: readonly NotificationItem[]): string {
  const unread = items.filter((item) => item.status === 'unread').length;
  return unread === 0 ? '' : `${unread} unread`;
}

/** Shows the number of unread items beside the tray icon (desktop shell only). */
export function updateTrayTitle(): void {
  if (!isDesktop()) return;
  invokeWithoutWaiting('update_tray', { title: trayTitle(read(filteredNotifications)) });
}

/** Keeps the tray title in step with the filtered items and with activeTray. */
export function keepTrayTitle(): () => void {
  if (!isDesktop()) return () => {};
  let pending: ReturnType<typeof setTimeout> | undefined;
  // The filtered list is recomputed on every settings change; the title is sent when it
  // would read differently.
  const title = derived(filteredNotifications, (items) =>
    items.length > 0 ? trayTitle(items) : undefined,
  );
  const stops = [
    title.subscribe((text) => {
      if (text !== undefined) invokeWithoutWaiting('update_tray', { title: text });
    }),
    derived(settings, ($settings) => $settings.activeTray).subscribe((activeTray) => {
      if (!activeTray) return;
      clearTimeout(pending);
      pending = setTimeout(updateTrayTitle, afterTrayShown);
    }),
  ];
  return () => {
    clearTimeout(pending);
    stops.forEach((stop) => stop());
  };
}
