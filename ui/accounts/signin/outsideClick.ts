interface Rect {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export function isOutside(rect: Rect, x: number, y: number): boolean {
  return x < rect.left || x > rect.right || y < rect.top || y > rect.bottom;
}

/**
 * Calls `onOutside` for a click anywhere in the window outside the box's rectangle. It
 * starts listening on the next turn of the event loop, so the click that opened the box
 * does not close it. Returns the stop.
 */
export function closeOnOutsideClick(
  target: Pick<Window, 'addEventListener' | 'removeEventListener'>,
  box: { getBoundingClientRect(): Rect },
  onOutside: () => void,
): () => void {
  const listener = (event: Event) => {
    const { clientX, clientY } = event as MouseEvent;
    if (isOutside(box.getBoundingClientRect(), clientX, clientY)) onOutside();
  };
  let listening = false;
  const timer = setTimeout(() => {
    listening = true;
    target.addEventListener('click', listener);
  }, 0);
  return () => {
    clearTimeout(timer);
    if (listening) target.removeEventListener('click', listener);
  };
}
