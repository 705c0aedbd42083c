// Slides the entries of one list that change places. Where an entry was and where it goes
// are worked out from the list's order and the heights measured so far, not read from the
// page: reading every drawn entry's box before and after a change would make the browser
// lay the page out more than once for it.
import { untrack } from 'svelte';
import type { View } from '../card/listWindow';
import { slide, slideDistances } from './moveAnimation';

export interface ListPlaces {
  /** Where each of `wanted` sits in a list of `ids`, from the top of its first entry. */
  places(ids: readonly string[], wanted: ReadonlySet<string>): Map<string, View>;
  /** The list's visible part, in the same terms. */
  view(): View | undefined;
  /** Width of the list's entries (0 until known). */
  readonly entryWidth: number;
  /** How far the list has scrolled itself. */
  readonly scrolled: number;
}

export class ListSlides {
  readonly #list: ListPlaces;
  readonly #ids: () => readonly string[];
  /** Entries in the list's flow, by element. */
  readonly #entries = new Map<HTMLElement, string>();
  /** Entries drawn along with a change of order: they have no earlier place to slide from. */
  readonly #fresh = new Set<HTMLElement>();
  /** Entries taken out of the flow as they leave. */
  readonly #leaving = new WeakSet<HTMLElement>();
  #placed: readonly string[] = [];

  /** `ids`: the list's order, a new array whenever it changes. */
  constructor(list: ListPlaces, ids: () => readonly string[]) {
    this.#list = list;
    this.#ids = ids;
  }

  /** Attachment for a drawn entry. */
  entry(id: string): (element: Element) => () => void {
    return (element) => {
      if (!(element instanceof HTMLElement)) return () => {};
      this.#entries.set(element, id);
      if (untrack(this.#ids) !== this.#placed) this.#fresh.add(element);
      return () => {
        this.#entries.delete(element);
        this.#fresh.delete(element);
      };
    };
  }

  /**
   * Takes a leaving entry out of the flow where it was drawn, so that the entries after it
   * close up at once while it goes. The list is no containing block, so the entry is not
   * clipped by it on its way to another column: placed absolutely without offsets, it sits
   * where the list's first entry would with the list not scrolled, and is moved from there.
   */
  leave(element: Element, id: string): void {
    if (!(element instanceof HTMLElement) || !this.#entries.delete(element)) return;
    this.#fresh.delete(element);
    const place = this.#list.places(this.#placed, new Set([id])).get(id);
    if (!place) return;
    this.#leaving.add(element);
    const width = this.#list.entryWidth;
    Object.assign(element.style, {
      position: 'absolute',
      width: width > 0 ? `${width}px` : '',
      transform: `translateY(${place.top - this.#list.scrolled}px)`,
    });
  }

  /** Puts an entry that was leaving and comes back into the flow again. */
  enter(element: Element, id: string): void {
    if (!(element instanceof HTMLElement) || !this.#leaving.has(element)) return;
    this.#leaving.delete(element);
    Object.assign(element.style, { position: '', width: '', transform: '' });
    this.#entries.set(element, id);
    if (untrack(this.#ids) !== this.#placed) this.#fresh.add(element);
  }

  /** After the list's entries were drawn in a new order: slides those that moved. */
  moved(): void {
    const ids = untrack(this.#ids);
    const before = this.#placed;
    if (ids === before) return;
    this.#placed = ids;
    const staying = new Map<string, HTMLElement>();
    for (const [element, id] of this.#entries) {
      if (!this.#fresh.has(element)) staying.set(id, element);
    }
    this.#fresh.clear();
    if (staying.size === 0 || before.length === 0) return;
    const view = this.#list.view();
    if (!view) return;
    const wanted = new Set(staying.keys());
    const from = this.#list.places(before, wanted);
    const to = this.#list.places(ids, wanted);
    for (const [id, distance] of slideDistances(from, to, view)) {
      const element = staying.get(id);
      if (element) slide(element, distance);
    }
  }
}
