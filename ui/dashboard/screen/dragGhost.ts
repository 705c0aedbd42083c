// The dragged card is drawn as a still copy fixed above the whole page: the scrolling areas
// around the board would clip the entry itself as soon as it leaves them (over the header,
// the sidebar or the window's edge). The entry stays in its list, hidden, and keeps
// following the pointer so that a drop still flies from where the card was let go.
import type { Point } from './dragState';

export interface DragGhost {
  /** Places the copy at the entry's resting place shifted by `offset`. */
  moveTo(offset: Point): void;
  remove(): void;
}

/** Copies `entry`, which is currently shifted by `offset` from its resting place. */
export function dragGhost(entry: HTMLElement, offset: Point): DragGhost {
  const box = entry.getBoundingClientRect();
  const rest = { x: box.left - offset.x, y: box.top - offset.y };
  const ghost = entry.cloneNode(true) as HTMLElement;
  // A picture of the card: nothing in it is found, focused or announced as the real one.
  for (const element of [ghost, ...ghost.querySelectorAll<HTMLElement>('[id], [data-item-id]')]) {
    element.removeAttribute('id');
    element.removeAttribute('data-item-id');
    element.removeAttribute('data-entry-id');
  }
  ghost.inert = true;
  ghost.setAttribute('aria-hidden', 'true');
  ghost.dataset.dragGhost = '';
  Object.assign(ghost.style, {
    position: 'fixed',
    left: `${rest.x}px`,
    top: `${rest.y}px`,
    width: `${box.width}px`,
    margin: '0',
    zIndex: '1000',
    pointerEvents: 'none',
    cursor: 'grabbing',
  });
  const moveTo = ({ x, y }: Point) => {
    ghost.style.translate = `${x}px ${y}px`;
  };
  moveTo(offset);
  document.body.appendChild(ghost);
  // The copy takes no pointer events, so the grabbing hand is set for the whole page.
  document.documentElement.dataset.cardDragging = '';
  return {
    moveTo,
    remove() {
      ghost.remove();
      delete document.documentElement.dataset.cardDragging;
    },
  };
}
