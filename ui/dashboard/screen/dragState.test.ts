import { describe, expect, test } from 'vitest';
import {
  dragSource,
  draggedId,
  initialDragState,
  move,
  press,
  release,
  type DragState,
  type DropTarget,
  type HitAxis,
  type Point,
  type ReleaseOutcome,
} from './dragState';

type Column = 'Pinned' | 'Unread' | 'Read';

// Side by side: 100 px wide columns. Stacked: 100 px high groups, all 300 px wide.
const sideBySide: DropTarget<Column>[] = [
  { column: 'Pinned', box: { left: 0, right: 100, top: 0, bottom: 500 } },
  { column: 'Unread', box: { left: 100, right: 200, top: 0, bottom: 500 } },
  { column: 'Read', box: { left: 200, right: 300, top: 0, bottom: 500 } },
];
const stacked: DropTarget<Column>[] = [
  { column: 'Pinned', box: { left: 0, right: 300, top: 0, bottom: 100 } },
  { column: 'Unread', box: { left: 0, right: 300, top: 100, bottom: 200 } },
  { column: 'Read', box: { left: 0, right: 300, top: 200, bottom: 300 } },
];

function drag(
  axis: HitAxis,
  path: Point[],
  from: DragState<Column> = initialDragState(),
): { outcome: ReleaseOutcome<Column>; state: DragState<Column> } {
  const [start, ...moves] = path;
  if (!start) throw new Error('a path starts somewhere');
  const targets = axis === 'x' ? sideBySide : stacked;
  let state = press(from, 'card-1', 'Unread', start);
  for (const point of moves) state = move(state, point, targets, axis);
  return release(state);
}

describe('a pointer path from press to release', () => {
  test.each<[string, HitAxis, Point[], ReleaseOutcome<Column>]>([
    ['no move is a click', 'x', [{ x: 150, y: 50 }], { kind: 'click' }],
    [
      '5 px on each axis is still a click',
      'x',
      [
        { x: 150, y: 50 },
        { x: 155, y: 45 },
      ],
      { kind: 'click' },
    ],
    [
      'a 3 px jitter over another column is a click',
      'x',
      [
        { x: 99, y: 50 },
        { x: 102, y: 50 },
        { x: 96, y: 50 },
      ],
      { kind: 'click' },
    ],
    [
      'beyond 5 px to the left drops on Pinned',
      'x',
      [
        { x: 150, y: 50 },
        { x: 50, y: 60 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Pinned' },
    ],
    [
      'beyond 5 px vertically, staying in place, drops back on the source',
      'x',
      [
        { x: 150, y: 50 },
        { x: 150, y: 56 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Unread' },
    ],
    [
      'back within 5 px after a drag began still drops',
      'x',
      [
        { x: 150, y: 50 },
        { x: 250, y: 50 },
        { x: 152, y: 50 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Unread' },
    ],
    [
      'leaving every column keeps the one hovered last',
      'x',
      [
        { x: 150, y: 50 },
        { x: 250, y: 50 },
        { x: 900, y: 50 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Read' },
    ],
    [
      'a column edge is not inside it',
      'x',
      [
        { x: 150, y: 50 },
        { x: 250, y: 50 },
        { x: 200, y: 50 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Read' },
    ],
    [
      'stacked, the height alone decides, far to the right',
      'y',
      [
        { x: 150, y: 150 },
        { x: 2000, y: 50 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Pinned' },
    ],
    [
      'stacked, moving sideways at one height stays on that group',
      'y',
      [
        { x: 150, y: 250 },
        { x: 10, y: 250 },
      ],
      { kind: 'drop', id: 'card-1', column: 'Read' },
    ],
    [
      'a drag that never met a column puts the card back',
      'x',
      [
        { x: 900, y: 50 },
        { x: 950, y: 50 },
      ],
      { kind: 'back' },
    ],
  ])('%s', (_name, axis, path, outcome) => {
    expect(drag(axis, path).outcome).toEqual(outcome);
  });

  test('the hovered column is remembered across drags', () => {
    const first = drag('x', [
      { x: 150, y: 50 },
      { x: 50, y: 50 },
    ]);
    const second = drag(
      'x',
      [
        { x: 900, y: 50 },
        { x: 950, y: 50 },
      ],
      first.state,
    );
    expect(second.outcome).toEqual({ kind: 'drop', id: 'card-1', column: 'Pinned' });
  });

  test('the entry follows the pointer; the drag names its source and item only once begun', () => {
    let state = press(initialDragState<Column>(), 'card-1', 'Unread', { x: 150, y: 50 });
    state = move(state, { x: 153, y: 48 }, sideBySide, 'x');
    expect(state.offset).toEqual({ x: 3, y: -2 });
    expect([dragSource(state), draggedId(state)]).toEqual([undefined, undefined]);
    state = move(state, { x: 144, y: 50 }, sideBySide, 'x');
    expect([dragSource(state), draggedId(state)]).toEqual(['Unread', 'card-1']);
    const after = release(state).state;
    expect([after.offset, dragSource(after), after.pressed]).toEqual([
      { x: 0, y: 0 },
      undefined,
      undefined,
    ]);
  });

  test('moves without a press change nothing', () => {
    const state = initialDragState<Column>();
    expect(move(state, { x: 50, y: 50 }, sideBySide, 'x')).toBe(state);
  });
});
