// The tray window acts on items it only mirrors: its cards send each action here, to the
// main window, as "notification-toggle:" + the item id. The main window carries them out on
// its stores, whether or not a card of that item is on its screen.
import { isDesktop, listen, windowLabel, type Unlisten } from '../bridge';
import { isOneOf, isRecord } from '../validate/guards';
import { githubNotifications, gitlabNotifications, read } from '../stores';
import type { ItemAction, NotificationItem, Provider } from '../types';
import { applyItemAction, itemStore } from './itemActions';

const itemActions: readonly ItemAction[] = ['read', 'unread', 'pinned', 'done', 'muted'];
const isItemAction = isOneOf(itemActions);
const providers: readonly Provider[] = ['github', 'gitlab'];
const isProvider = isOneOf(providers);

function providerHolding(id: string, named: readonly Provider[]): Provider | undefined {
  return named.find((provider) => read(itemStore(provider)).some((item) => item.id === id));
}

/**
 * Applies one action the tray sent, to the item of the provider it names (any provider when
 * it names none); an unknown item or a malformed payload changes nothing.
 */
export function applyTrayAction(id: string, payload: unknown): void {
  if (!isRecord(payload) || !isItemAction(payload.status)) return;
  if (payload.from !== undefined && !isProvider(payload.from)) return;
  const provider = providerHolding(id, payload.from ? [payload.from] : providers);
  if (provider) applyItemAction(id, provider, payload.status);
}

/**
 * In the main window: one listener per item id present in either store, so each action the
 * tray sends is applied exactly once. Returns the function that stops them all.
 */
export function carryOutTrayActions(): () => void {
  if (!isDesktop() || windowLabel() === 'tray') return () => {};
  const listeners = new Map<string, Unlisten>();
  let github: readonly NotificationItem[] = [];
  let gitlab: readonly NotificationItem[] = [];

  const follow = () => {
    const present = new Set([...github, ...gitlab].map((item) => item.id));
    for (const [id, unlisten] of listeners) {
      if (present.has(id)) continue;
      unlisten();
      listeners.delete(id);
    }
    for (const id of present) {
      if (listeners.has(id)) continue;
      listeners.set(
        id,
        listen(`notification-toggle:${id}`, (record) => applyTrayAction(id, record.payload)),
      );
    }
  };

  const stops = [
    githubNotifications.subscribe((items) => {
      github = items;
      follow();
    }),
    gitlabNotifications.subscribe((items) => {
      gitlab = items;
      follow();
    }),
  ];
  return () => {
    stops.forEach((stop) => stop());
    listeners.forEach((unlisten) => unlisten());
    listeners.clear();
  };
}
