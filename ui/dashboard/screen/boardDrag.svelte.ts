// Feeds the window's mouse events into the drag state while an entry is held, and hands a
// drop to the given action. One per board, so the hovered column outlives single drags.
import type { ColumnTitle } from '$engine/sync/displayedItems';
import {
  dragSource,
  draggedId,
  initialDragState,
  move,
  press,
  release,
  type HitAxis,
} from './dragState';

interface Target {
  column: ColumnTitle;
  element: HTMLElement;
}

export class BoardDrag {
  state = $state(initialDragState<ColumnTitle>());
  readonly #targets: Target[] = [];
  readonly #axis: () => HitAxis;
  readonly #drop: (id: string, column: ColumnTitle) => void;

  constructor(axis: () => HitAxis, drop: (id: string, column: ColumnTitle) => void) {
    this.#axis = axis;
    this.#drop = drop;
  }

  get source(): ColumnTitle | undefined {
    return dragSource(this.state);
  }

  get draggedId(): string | undefined {
    return draggedId(this.state);
  }

  /** Registers a column's list as a drop target; returns its removal. */
  target(column: ColumnTitle, element: HTMLElement): () => void {
    const entry = { column, element };
    this.#targets.push(entry);
    return () => {
      const index = this.#targets.indexOf(entry);
      if (index >= 0) this.#targets.splice(index, 1);
    };
  }

  press(id: string, column: ColumnTitle, event: MouseEvent): void {
    if (event.button !== 0) return;
    this.state = press(this.state, id, column, { x: event.clientX, y: event.clientY });
    window.addEventListener('mousemove', this.#move);
    // Bubbling on the window comes after the card's own release handlers, which must still
    // see the card as dragged.
    window.addEventListener('mouseup', this.#release);
  }

  dispose(): void {
    window.removeEventListener('mousemove', this.#move);
    window.removeEventListener('mouseup', this.#release);
  }

  readonly #move = (event: MouseEvent) => {
    const targets = this.#targets.map(({ column, element }) => ({
      column,
      box: element.getBoundingClientRect(),
    }));
    const point = { x: event.clientX, y: event.clientY };
    this.state = move(this.state, point, targets, this.#axis());
  };

  readonly #release = () => {
    this.dispose();
    const { state, outcome } = release(this.state);
    this.state = state;
    if (outcome.kind === 'drop') this.#drop(outcome.id, outcome.column);
  };
}
