// Finding the cards the keys work on in the page. Cards leaving with an animation are
// inert until they are removed, so they never take the focus.
import type { Lanes } from './focusOrder';

const cardSelector = '[data-card]';

const live = (element: Element) => element.closest('[inert]') === null;

/** The drawn card of an item under root, if it is drawn. */
export function cardElement(root: ParentNode, id: string): HTMLElement | undefined {
  const selector = `[data-item-id="${CSS.escape(id)}"] > ${cardSelector}`;
  return [...root.querySelectorAll<HTMLElement>(selector)].find(live);
}

/** The item id of the card holding the element, if any. */
export function cardIdOf(element: EventTarget | null): string | undefined {
  if (!(element instanceof Element)) return undefined;
  return element.closest<HTMLElement>('[data-item-id]')?.dataset.itemId;
}

/** True for the card box itself, not one of the buttons inside it. */
export function isCard(element: Element | null): boolean {
  return element?.matches(cardSelector) ?? false;
}

/** Ids of the cards drawn under root, in page order: for lists without a store of their own. */
export function drawnLanes(root: ParentNode): Lanes {
  const ids = [...root.querySelectorAll<HTMLElement>(cardSelector)]
    .filter(live)
    .map((card) => cardIdOf(card))
    .filter((id): id is string => id !== undefined);
  return [ids];
}

/** Typing into a field: letters are text there, not commands. */
export function isTextEntry(element: EventTarget | null): boolean {
  if (!(element instanceof HTMLElement)) return false;
  if (element.isContentEditable) return true;
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  if (!(element instanceof HTMLInputElement)) return false;
  return !['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color'].includes(
    element.type,
  );
}

/** The focus is nowhere in particular, or on an element about to disappear. */
export function focusIsLost(active: Element | null): boolean {
  if (!active || active === document.body || active === document.documentElement) return true;
  return !active.isConnected || !live(active);
}

/** The dialog in front, when a modal one is open. */
export function frontDialog(): HTMLElement | null {
  const dialogs = document.querySelectorAll<HTMLElement>('[role="dialog"][aria-modal="true"]');
  return dialogs[dialogs.length - 1] ?? null;
}
