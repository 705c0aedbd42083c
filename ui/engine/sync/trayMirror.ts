// The tray window's side of the feed: it keeps no data of its own and shows what the main
// window sends. It never writes the storage.
import { emit, isDesktop, listen } from '../bridge';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { readSettingsRecord } from '../settingsRecord';
import { settings, theme } from '../stores';
import type { NotificationItem, ResolvedTheme } from '../types';
import { isOneOf, isRecord } from '../validate/guards';
import { readMirroredItems } from './mirroredItems';

const isResolvedTheme = isOneOf<ResolvedTheme>(['light', 'dark']);

export interface ThemeRoot {
  getAttribute(name: string): string | null;
  setAttribute(name: string, value: string): void;
}

export interface TrayMirror {
  /** Settles once the three listeners are in place and the start-up theme is read. */
  ready: Promise<void>;
  stop: () => void;
}

/**
 * Follows the main window's "notifications", "settings" and "theme" events (desktop shell
 * only): the items go to `showItems`, the settings and the theme to the page's stores, the
 * theme also to the root's "data-theme". Each event replaces what the last one brought.
 */
export function mirrorMainWindow(
  root: ThemeRoot,
  showItems: (items: NotificationItem[]) => void,
): TrayMirror {
  if (!isDesktop()) return { ready: Promise.resolve(), stop: () => {} };
  const setTheme = (value: ResolvedTheme) => {
    theme.set(value);
    root.setAttribute('data-theme', value);
  };
  const listeners = [
    listen('notifications', (record) => showItems(readMirroredItems(record.payload))),
    listen('settings', (record) => {
      const payload: unknown = record.payload;
      const received = isRecord(payload) ? readSettingsRecord(payload.settings) : null;
      if (received) settings.set(received);
    }),
    listen('theme', (record) => {
      const payload: unknown = record.payload;
      if (isRecord(payload) && isResolvedTheme(payload.theme)) setTheme(payload.theme);
    }),
  ];
  // The pre-paint step has set the attribute from the stored settings before any event.
  const ready = Promise.all(listeners.map((unlisten) => unlisten.ready)).then(() => {
    const painted = root.getAttribute('data-theme');
    if (isResolvedTheme(painted)) theme.set(painted);
    // The main window may have sent its list before this page listened.
    sendWithoutWaiting(emit('tray-listening'));
  });
  return { ready, stop: () => listeners.forEach((unlisten) => unlisten()) };
}

/** Runs `action` `delayMs` after each time `target` loses the focus. Returns the stop. */
export function afterFocusLoss(target: EventTarget, delayMs: number, action: () => void) {
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const onBlur = () => {
    const timer = setTimeout(() => {
      timers.delete(timer);
      action();
    }, delayMs);
    timers.add(timer);
  };
  target.addEventListener('blur', onBlur);
  return () => {
    target.removeEventListener('blur', onBlur);
    timers.forEach(clearTimeout);
  };
}
