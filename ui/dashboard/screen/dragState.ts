// Dragging cards between columns, as plain state: pointer positions in, decisions out.
// The components only feed pointer events in and draw what this state says.

/** Moving further than this from the press point, on either axis, begins a drag. */
export const DRAG_THRESHOLD_PX = 5;

export interface Point {
  x: number;
  y: number;
}

export interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

/** Stacked groups are told apart by height; side-by-side columns by the horizontal position. */
export type HitAxis = 'x' | 'y';

export interface DropTarget<Column> {
  column: Column;
  box: Box;
}

export interface DragState<Column> {
  /** The entry the mouse button went down on, while it is held. */
  pressed?: { id: string; column: Column; origin: Point };
  /** How far the pressed entry has been moved from where it was pressed. */
  offset: Point;
  /** Set once the pointer has gone beyond the threshold, until the release. */
  dragging: boolean;
  /** The last target the pointer was over; kept across moves and drags. */
  hovered?: Column;
}

export type ReleaseOutcome<Column> =
  /** No drag began: the release is a click on the card. */
  | { kind: 'click' }
  /** The card goes back; nothing changes (no target was ever hovered). */
  | { kind: 'back' }
  | { kind: 'drop'; id: string; column: Column };

export function initialDragState<Column>(): DragState<Column> {
  return { offset: { x: 0, y: 0 }, dragging: false };
}

/** Strictly inside along the axis that tells the targets apart. */
export function isOver(box: Box, point: Point, axis: HitAxis): boolean {
  return axis === 'y'
    ? point.y > box.top && point.y < box.bottom
    : point.x > box.left && point.x < box.right;
}

export function beyondThreshold(offset: Point): boolean {
  return Math.abs(offset.x) > DRAG_THRESHOLD_PX || Math.abs(offset.y) > DRAG_THRESHOLD_PX;
}

export function press<Column>(
  state: DragState<Column>,
  id: string,
  column: Column,
  point: Point,
): DragState<Column> {
  return { ...state, pressed: { id, column, origin: point }, offset: { x: 0, y: 0 } };
}

/** A pointer move while an entry is pressed; targets are tested in the order given. */
export function move<Column>(
  state: DragState<Column>,
  point: Point,
  targets: readonly DropTarget<Column>[],
  axis: HitAxis,
): DragState<Column> {
  const { pressed } = state;
  if (!pressed) return state;
  const offset = { x: point.x - pressed.origin.x, y: point.y - pressed.origin.y };
  const under = targets.find((target) => isOver(target.box, point, axis));
  return {
    ...state,
    offset,
    dragging: state.dragging || beyondThreshold(offset),
    hovered: under ? under.column : state.hovered,
  };
}

/** The mouse button goes up: the entry goes back in its place, and maybe drops. */
export function release<Column>(state: DragState<Column>): {
  state: DragState<Column>;
  outcome: ReleaseOutcome<Column>;
} {
  const next: DragState<Column> = { ...initialDragState<Column>(), hovered: state.hovered };
  const { pressed } = state;
  if (!pressed || !state.dragging) return { state: next, outcome: { kind: 'click' } };
  if (state.hovered === undefined) return { state: next, outcome: { kind: 'back' } };
  return { state: next, outcome: { kind: 'drop', id: pressed.id, column: state.hovered } };
}

/** The column a drag started in, while a drag is in progress. */
export function dragSource<Column>(state: DragState<Column>): Column | undefined {
  return state.dragging ? state.pressed?.column : undefined;
}

/** The id of the item being dragged, while a drag is in progress. */
export function draggedId<Column>(state: DragState<Column>): string | undefined {
  return state.dragging ? state.pressed?.id : undefined;
}
