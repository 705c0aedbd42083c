// What a notification card offers and what its buttons and releases do. The component
// only binds these to the pointer and draws them.
import { windowLabel } from '$engine/bridge';
import { openAddress, openInBrowser, requestItemAction } from '$engine/sync/itemActions';
import type { ItemAction, ItemStatus, ItemType, NotificationItem } from '$engine/types';
import type { PictureName } from '../widgets/icons/pictures';

export type CardAction = ItemAction | 'open';

export interface ActionButton {
  /** Tooltip text and accessible name. */
  name: string;
  action: CardAction;
  picture: PictureName;
  primary: boolean;
  tooltipPosition: 'bottom' | 'bottom right';
}

const button = (
  name: string,
  action: CardAction,
  picture: PictureName,
  primary = false,
): ActionButton => ({ name, action, picture, primary, tooltipPosition: 'bottom' });

// The rightmost button sits at the card's edge: its tooltip must not overflow the card.
const atEdge = (entry: ActionButton): ActionButton => ({
  ...entry,
  tooltipPosition: 'bottom right',
});

const statusButtons: Record<ItemStatus, () => ActionButton[]> = {
  unread: () => [
    atEdge(button('Mark as read', 'read', 'check', true)),
    button('Mark as done', 'done', 'double-check'),
    button('Pin', 'pinned', 'pin'),
  ],
  read: () => [
    atEdge(button('Mark as done', 'done', 'double-check', true)),
    button('Mark as unread', 'unread', 'envelope'),
    button('Pin', 'pinned', 'pin'),
  ],
  pinned: () => [
    atEdge(button('Mark as done', 'done', 'double-check', true)),
    button('Unpin', 'pinned', 'pin-off'),
  ],
  done: () => [button('Restore', 'done', 'restore', true)],
};

const mutableTypes: ReadonlySet<ItemType> = new Set(['discussion', 'issue', 'pr']);

/** The expanded actions area, rightmost button first. */
export function actionButtons(
  item: Pick<NotificationItem, 'status' | 'type' | 'url'>,
  muted: boolean,
): ActionButton[] {
  const buttons = (statusButtons[item.status] ?? statusButtons.read)();
  if (item.url) buttons.push(button('Open in browser', 'open', 'external'));
  if (mutableTypes.has(item.type)) {
    buttons.push(muted ? button('Muted', 'muted', 'bell-off') : button('Mute', 'muted', 'bell'));
  }
  return buttons;
}

/** The card sits in the tray window, which forwards its actions to the main window. */
export function cardInTray(): boolean {
  return globalThis.location?.pathname === '/tray';
}

/**
 * Runs one button's action. Returns true when this window applied it itself, so the card
 * shows a flipped mute at once; the tray only hands it on and waits for the main window.
 */
export function runCardAction(item: NotificationItem, action: CardAction): boolean {
  if (action === 'open') {
    openInBrowser(item);
    return false;
  }
  requestItemAction(item, action);
  return windowLabel() !== 'tray';
}

/** Opens addresses from a card, except while the card is being dragged. */
export function cardOpener(isDragged: () => boolean): (url: string) => void {
  return (url) => {
    if (!isDragged()) openAddress(url);
  };
}

/** Opens the item itself (reading it first when the settings say so), unless dragged. */
export function openItem(item: NotificationItem, dragged: boolean): void {
  if (!dragged) openInBrowser(item);
}
