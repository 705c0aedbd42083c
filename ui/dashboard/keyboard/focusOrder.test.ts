import { describe, expect, it } from 'vitest';
import { item } from '$engine/filters/fixtures/items';
import type { ItemStatus } from '$engine/types';
import { boardLanes, focusAfterChange, nextFocus, type Lanes } from './focusOrder';
import type { Move } from './keyMap';

describe('board lanes', () => {
  const shown = (['read', 'unread', 'pinned', 'unread', 'read'] as ItemStatus[]).map(
    (status, index) => item({ id: `${status}${index}`, status }),
  );

  it('has one lane per column in the Kanban layouts and one pinned-unread-read lane in List', () => {
    const columns = [['pinned2'], ['unread1', 'unread3'], ['read0', 'read4']];
    expect(boardLanes(shown, 'Kanban')).toEqual(columns);
    expect(boardLanes(shown, 'Kanban (vertical)')).toEqual(columns);
    expect(boardLanes(shown, 'List')).toEqual([columns.flat()]);
  });
});

describe('moving the focus', () => {
  // Pinned: a; Unread: b c d; Read: empty; a fourth lane: e.
  const lanes: Lanes = [['a'], ['b', 'c', 'd'], [], ['e']];

  it.each<[string | undefined, Move, 'columns' | 'stacked', string | undefined]>([
    [undefined, 'previous', 'columns', 'a'],
    ['gone', 'down', 'columns', 'a'],
    ['a', 'next', 'columns', 'b'],
    ['d', 'next', 'columns', 'e'],
    ['e', 'next', 'columns', 'e'],
    ['a', 'previous', 'columns', 'a'],
    ['a', 'down', 'columns', 'a'],
    ['c', 'down', 'columns', 'd'],
    ['d', 'down', 'columns', 'd'],
    ['b', 'up', 'columns', 'b'],
    ['c', 'left', 'columns', 'a'],
    ['c', 'right', 'columns', 'e'],
    ['a', 'left', 'columns', 'a'],
    ['a', 'down', 'stacked', 'b'],
    ['b', 'up', 'stacked', 'a'],
    ['c', 'left', 'stacked', 'c'],
    ['c', 'right', 'stacked', 'c'],
  ])('from %s, %s (%s) lands on %s', (current, move, layout, expected) => {
    expect(nextFocus(lanes, current, move, layout)).toBe(expected);
  });

  it('lands nowhere when nothing is shown', () => {
    expect(nextFocus([[], []], undefined, 'next', 'columns')).toBeUndefined();
  });
});

describe('the focus after the lists change', () => {
  const before: Lanes = [['p'], ['a', 'b', 'c'], ['x']];

  it.each<[string, Lanes, string | undefined]>([
    ['b', [['p'], ['a', 'c'], ['b', 'x']], 'b'],
    ['b', [['p'], ['a', 'c'], ['x']], 'c'],
    ['c', [['p'], ['a', 'b'], ['x']], 'b'],
    ['a', [['p'], [], ['x']], 'x'],
    ['x', [['p'], [], []], 'p'],
    ['b', [[], [], []], undefined],
  ])('%s in %j goes to %s', (id, after, expected) => {
    expect(focusAfterChange(before, after, id)).toBe(expected);
  });
});
