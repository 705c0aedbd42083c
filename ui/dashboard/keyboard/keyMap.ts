// The keys of the dashboard's cards: one table read both by the key handler and by the
// overlay that lists them.
import type { ItemAction } from '$engine/types';

/** next/previous follow reading order; up/down/left/right follow the layout on screen. */
export type Move = 'next' | 'previous' | 'up' | 'down' | 'left' | 'right';

export type KeyCommand =
  | { kind: 'move'; move: Move }
  | { kind: 'open' }
  | { kind: 'action'; action: ItemAction }
  | { kind: 'help' };

export interface KeyBinding {
  keys: readonly string[];
  /** What the overlay says the keys do. */
  description: string;
  command: KeyCommand;
}

const move = (move: Move): KeyCommand => ({ kind: 'move', move });
const action = (action: ItemAction): KeyCommand => ({ kind: 'action', action });

export const keyBindings: readonly KeyBinding[] = [
  { keys: ['j'], description: 'Next card', command: move('next') },
  { keys: ['k'], description: 'Previous card', command: move('previous') },
  { keys: ['ArrowDown'], description: 'Card below', command: move('down') },
  { keys: ['ArrowUp'], description: 'Card above', command: move('up') },
  { keys: ['ArrowLeft'], description: 'Column to the left', command: move('left') },
  { keys: ['ArrowRight'], description: 'Column to the right', command: move('right') },
  { keys: ['o', 'Enter'], description: 'Open', command: { kind: 'open' } },
  { keys: ['r'], description: 'Mark as read', command: action('read') },
  { keys: ['u'], description: 'Mark as unread', command: action('unread') },
  { keys: ['d'], description: 'Mark as done, or restore', command: action('done') },
  { keys: ['p'], description: 'Pin or unpin', command: action('pinned') },
  { keys: ['m'], description: 'Mute or unmute', command: action('muted') },
  { keys: ['?'], description: 'Show these keys', command: { kind: 'help' } },
];

const byKey = new Map(
  keyBindings.flatMap((binding) => binding.keys.map((key) => [key, binding.command] as const)),
);

type KeyPress = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>;

/** The command of a key press; chords with Control, Meta or Alt belong to the screen. */
export function commandForKey(press: KeyPress): KeyCommand | undefined {
  if (press.ctrlKey || press.metaKey || press.altKey) return undefined;
  return byKey.get(press.key);
}

/** Arrow keys drive lists and sliders of their own when those have the focus. */
export function isArrowMove(press: Pick<KeyboardEvent, 'key'>): boolean {
  return press.key.startsWith('Arrow');
}
