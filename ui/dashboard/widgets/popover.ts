export const hoverOpenDelayMs = 500;

export interface MenuEntry {
  text: string;
  disabled?: boolean;
  active?: boolean;
  onClick?: () => void;
  onToggle?: (active: boolean) => void;
}

export type TooltipContent = string | MenuEntry[];

export type TooltipSide = 'top' | 'bottom' | 'left' | 'right';
/** Which edges line up with the trigger: centred, left edges (start) or right edges (end). */
export type TooltipAlign = 'center' | 'start' | 'end';

/** Reads position words such as "top", "bottom right" or "top left". */
export function parsePosition(position: string): { side: TooltipSide; align: TooltipAlign } {
  const words = position.trim().split(/\s+/);
  const vertical = words.find((word) => word === 'top' || word === 'bottom');
  if (vertical) {
    const align = words.includes('right') ? 'end' : words.includes('left') ? 'start' : 'center';
    return { side: vertical, align };
  }
  if (words.includes('left')) return { side: 'left', align: 'center' };
  if (words.includes('right')) return { side: 'right', align: 'center' };
  return { side: 'top', align: 'center' };
}

/** Runs a menu entry as a click on it: toggles flip their state first. */
export function runMenuEntry(entry: MenuEntry): void {
  if (entry.disabled) return;
  if (entry.onToggle) {
    entry.active = !entry.active;
    entry.onToggle(entry.active);
  } else {
    entry.onClick?.();
  }
}

/**
 * Calls `onOutside` when a mouse button is released anywhere outside `inside`.
 * Returns the function that stops listening.
 */
export function onReleaseOutside(
  target: Pick<Document, 'addEventListener' | 'removeEventListener'>,
  inside: Node,
  onOutside: () => void,
): () => void {
  const listener = (event: Event) => {
    if (!(event.target instanceof Node) || !inside.contains(event.target)) onOutside();
  };
  target.addEventListener('mouseup', listener, true);
  return () => target.removeEventListener('mouseup', listener, true);
}
