// Which card the keys focus, computed from the displayed items rather than from the page,
// so it does not depend on which cards happen to be drawn.
import { columnItems } from '$engine/sync/displayedItems';
import type { NotificationItem, ViewMode } from '$engine/types';
import { listOrder } from '../card/listOrder';
import { columnDefinitions } from '../screen/columns';
import type { Move } from './keyMap';

/** Item ids per column, columns left to right (or top to bottom), each in screen order. */
export type Lanes = readonly (readonly string[])[];

/**
 * "columns": lanes side by side, so up/down stay in a lane and left/right change lanes.
 * "stacked": lanes one below the other, so up/down run through them all.
 */
export type LaneLayout = 'columns' | 'stacked';

const ids = (items: readonly NotificationItem[]) => items.map((item) => item.id);

export function boardLanes(displayed: readonly NotificationItem[], viewMode: ViewMode): Lanes {
  if (viewMode === 'List') return [ids(listOrder(displayed))];
  return columnDefinitions.map((column) => ids(columnItems(displayed, column.title)));
}

export function laneLayout(viewMode: ViewMode): LaneLayout {
  return viewMode === 'Kanban' ? 'columns' : 'stacked';
}

function locate(lanes: Lanes, id: string): { lane: number; index: number } | undefined {
  for (const [lane, entries] of lanes.entries()) {
    const index = entries.indexOf(id);
    if (index >= 0) return { lane, index };
  }
  return undefined;
}

const clamp = (value: number, length: number) => Math.max(0, Math.min(value, length - 1));

/** The nearest non-empty lane in a direction, and the entry at about the same height. */
function acrossLanes(lanes: Lanes, from: { lane: number; index: number }, step: 1 | -1) {
  for (let lane = from.lane + step; lane >= 0 && lane < lanes.length; lane += step) {
    const entries = lanes[lane] ?? [];
    if (entries.length > 0) return entries[clamp(from.index, entries.length)];
  }
  return undefined;
}

/**
 * The card a move lands on. Without a current card every move starts at the first card;
 * at an edge the focus stays where it is.
 */
export function nextFocus(
  lanes: Lanes,
  current: string | undefined,
  move: Move,
  layout: LaneLayout,
): string | undefined {
  const flat = lanes.flat();
  const at = current === undefined ? undefined : locate(lanes, current);
  if (!at || current === undefined) return flat[0];
  const inColumns = layout === 'columns';
  const stepInReadingOrder = (step: 1 | -1) =>
    flat[clamp(flat.indexOf(current) + step, flat.length)];
  const stepInLane = (step: 1 | -1) => {
    const entries = lanes[at.lane] ?? [];
    return entries[clamp(at.index + step, entries.length)];
  };
  switch (move) {
    case 'next':
      return stepInReadingOrder(1);
    case 'previous':
      return stepInReadingOrder(-1);
    case 'down':
      return inColumns ? stepInLane(1) : stepInReadingOrder(1);
    case 'up':
      return inColumns ? stepInLane(-1) : stepInReadingOrder(-1);
    case 'left':
      return inColumns ? (acrossLanes(lanes, at, -1) ?? current) : current;
    case 'right':
      return inColumns ? (acrossLanes(lanes, at, 1) ?? current) : current;
  }
}

/**
 * Where the focus goes when the lists change: the same item wherever it now is, else the
 * nearest of its former neighbours still shown (below it first, then above), preferring
 * its own lane.
 */
export function focusAfterChange(before: Lanes, after: Lanes, id: string): string | undefined {
  const shown = new Set(after.flat());
  if (shown.has(id)) return id;
  const at = locate(before, id);
  if (!at) return undefined;
  const lane = before[at.lane] ?? [];
  const flat = before.flat();
  const position = flat.indexOf(id);
  const candidates = [
    ...lane.slice(at.index + 1),
    ...lane.slice(0, at.index).reverse(),
    ...flat.slice(position + 1),
    ...flat.slice(0, position).reverse(),
  ];
  return candidates.find((candidate) => shown.has(candidate)) ?? after.flat()[0];
}
