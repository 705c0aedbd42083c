// A key acts on a card exactly as the card's own buttons and title do, and only with the
// actions the card offers in its current state.
import type { NotificationItem } from '$engine/types';
import { actionButtons, openItem, runCardAction } from '../card/cardActions';
import type { KeyCommand } from './keyMap';

/** Runs an open or action command on the item; false when the card offers no such thing. */
export function runKeyCommand(item: NotificationItem, command: KeyCommand): boolean {
  if (command.kind === 'open') {
    if (item.url === undefined) return false;
    openItem(item, false);
    return true;
  }
  if (command.kind !== 'action') return false;
  const offered = actionButtons(item, item.muted).some((entry) => entry.action === command.action);
  if (offered) runCardAction(item, command.action);
  return offered;
}
