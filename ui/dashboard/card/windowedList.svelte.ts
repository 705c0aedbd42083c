// Draws only the entries of a long list that are near the visible part of its scroller:
// the list's own box when it scrolls by itself, else the nearest scrolling ancestor.
import { untrack } from 'svelte';
import { afterNextPaint } from '$engine/sync/afterPaint';
import {
  keptWindow,
  listWindow,
  offsetOf,
  placesOf,
  wholeList,
  type ListGeometry,
  type ListWindow,
  type View,
} from './listWindow';
import { addRevealer } from './revealCard';

/** Lists up to this long are drawn whole. */
export const WINDOW_FROM = 60;
/** Entries are drawn this far beyond either edge of the visible part. */
const OVERSCAN_PX = 1200;
/** Drawn before the list's place is known. */
const FIRST_ENTRIES = 20;
const FALLBACK_HEIGHT_PX = 120;
/** After a change of entries, drawn ones kept this many entries past the drawn part. */
const KEPT_SLACK = 4;

function scrollingAncestor(element: HTMLElement): HTMLElement {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const { overflowY } = getComputedStyle(at);
    if (overflowY === 'auto' || overflowY === 'scroll') return at;
  }
  return document.scrollingElement instanceof HTMLElement
    ? document.scrollingElement
    : document.documentElement;
}

const sameWindow = (a: ListWindow, b: ListWindow) =>
  a.start === b.start && a.end === b.end && a.before === b.before && a.after === b.after;

export class WindowedList {
  range: ListWindow = $state({ start: 0, end: FIRST_ENTRIES, before: 0, after: 0 });
  /** While true the drawn part stays as it is (a drag holds an entry in place). */
  frozen = false;

  readonly #ids: () => readonly string[];
  // Plain maps: a measurement changes the drawn part through update(), not by itself.
  // eslint-disable-next-line svelte/prefer-svelte-reactivity
  readonly #heights = new Map<string, number>();
  // eslint-disable-next-line svelte/prefer-svelte-reactivity
  readonly #measured = new Map<Element, string>();
  #list: HTMLElement | undefined;
  #scroller: HTMLElement | undefined;
  #gap = 0;
  #padding = 0;
  #entryWidth = 0;
  #scrolled = 0;
  /** Height of a list that scrolls itself, as last measured (0 until then). */
  #ownHeight = 0;
  #observer: ResizeObserver | undefined;
  /** The view as last read, while the layout was up to date. */
  #lastView: View | undefined;
  /** Ids of the entries drawn, as last worked out. */
  #drawnIds: readonly string[] = [];
  /** The drawn part waits for the next painted frame to follow the view again. */
  #settling = false;

  constructor(ids: () => readonly string[]) {
    this.#ids = ids;
  }

  get windowed(): boolean {
    return this.#ids().length > WINDOW_FROM;
  }

  /**
   * Follows `list`, scrolled by itself (`ownScroll`) or by an ancestor. Returns the
   * cleanup.
   */
  attach(list: HTMLElement, ownScroll: boolean): () => void {
    const style = getComputedStyle(list);
    this.#gap = parseFloat(style.rowGap) || 0;
    this.#padding = parseFloat(style.paddingTop) || 0;
    const scroller = ownScroll ? list : scrollingAncestor(list);
    this.#list = list;
    this.#scroller = scroller;
    const onScroll = () => {
      if (ownScroll) this.#scrolled = list.scrollTop;
      this.update('view');
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    const observer = new ResizeObserver((records) => this.#resized(records));
    observer.observe(scroller);
    if (scroller !== list) observer.observe(list);
    for (const element of this.#measured.keys()) observer.observe(element);
    this.#observer = observer;
    const removeRevealer = addRevealer((id) => this.reveal(id));
    this.update('items');
    return () => {
      scroller.removeEventListener('scroll', onScroll);
      observer.disconnect();
      removeRevealer();
      this.#observer = undefined;
      this.#list = undefined;
      this.#scroller = undefined;
      this.#lastView = undefined;
      this.#drawnIds = [];
      this.#scrolled = 0;
      this.#ownHeight = 0;
    };
  }

  /** Attachment for a drawn entry: its height stands for it while it is not drawn. */
  measure(id: string): (element: Element) => () => void {
    return (element) => {
      this.#measured.set(element, id);
      this.#observer?.observe(element);
      return () => {
        this.#measured.delete(element);
        this.#observer?.unobserve(element);
      };
    };
  }

  /**
   * Works out the drawn part again; `cause` "view" when only the view or sizes changed.
   * A change of items, which comes right after the page changed, goes by the view as last
   * read: reading it afresh would make the browser lay the page out at once, and once
   * more after the change this makes. The next scroll or resize corrects it.
   *
   * The frame that shows a change of items draws only what it needs: the entries in view
   * and those drawn already. Entries that come into or go out of reach out of sight are
   * drawn or dropped after that frame, when the drawn part follows the view again; until
   * then scrolls and resizes wait for it too.
   */
  update(cause: 'view' | 'items'): void {
    untrack(() => this.#update(cause));
  }

  #update(cause: 'view' | 'items'): void {
    const ids = this.#ids();
    let next: ListWindow;
    if (ids.length <= WINDOW_FROM) next = wholeList(ids.length);
    else if (this.frozen || !this.#list) return;
    else if (cause === 'view' && this.#settling) return;
    else {
      const view = cause === 'items' && this.#lastView ? this.#lastView : this.#view();
      const geometry = this.#geometry(ids);
      next =
        cause === 'items' && this.#drawnIds.length > 0
          ? keptWindow(geometry, view, OVERSCAN_PX, this.#drawnIds, KEPT_SLACK)
          : listWindow(geometry, view, OVERSCAN_PX);
      if (cause === 'items') this.#settle();
    }
    this.#drawnIds = ids.length > WINDOW_FROM ? ids.slice(next.start, next.end) : [];
    if (sameWindow(next, this.range)) return;
    this.range = next;
  }

  #settle(): void {
    if (this.#settling) return;
    this.#settling = true;
    afterNextPaint(() => {
      this.#settling = false;
      if (this.#list) this.update('view');
    });
  }

  /** Scrolls an undrawn entry to the middle of the view; false when this list lacks it. */
  reveal(id: string): boolean {
    return untrack(() => this.#reveal(id));
  }

  #reveal(id: string): boolean {
    const ids = this.#ids();
    const index = ids.indexOf(id);
    if (index < 0 || !this.#scroller || !this.windowed) return false;
    if (index >= this.range.start && index < this.range.end) return true;
    const place = offsetOf(this.#geometry(ids), index);
    const view = this.#view();
    const by = (place.top + place.bottom) / 2 - (view.top + view.bottom) / 2;
    this.#scroller.scrollTop += by;
    this.#settling = false;
    this.update('view');
    return true;
  }

  /** Where each of `wanted` sits in a list of `ids`, by the heights measured so far. */
  places(ids: readonly string[], wanted: ReadonlySet<string>): Map<string, View> {
    return placesOf(this.#geometry(ids), wanted);
  }

  /** How far the list has scrolled itself, as of its last scroll event. */
  get scrolled(): number {
    return this.#scrolled;
  }

  /** Width of the list's entries, as last measured (0 until then). */
  get entryWidth(): number {
    return this.#entryWidth;
  }

  /**
   * The visible part, in the terms of `places`, without making the browser lay the page
   * out where it can: a list that scrolls itself goes by its last scroll and resize, a
   * long list by the view as last read, which those keep current; others read it now.
   */
  view(): View | undefined {
    const list = this.#list;
    if (!list) return undefined;
    if (list === this.#scroller && this.#ownHeight > 0) {
      const top = this.#scrolled - this.#padding;
      return { top, bottom: top + this.#ownHeight };
    }
    return this.windowed && this.#lastView ? this.#lastView : this.#view();
  }

  #geometry(ids: readonly string[]): ListGeometry {
    return { ids, heights: this.#heights, gap: this.#gap, fallbackHeight: FALLBACK_HEIGHT_PX };
  }

  /** The scroller's visible box, from the top of the list's first entry. */
  #view(): View {
    const list = this.#list;
    const scroller = this.#scroller;
    if (!list || !scroller) return { top: 0, bottom: 0 };
    let view: View;
    if (scroller === list) {
      const top = list.scrollTop - this.#padding;
      view = { top, bottom: top + list.clientHeight };
    } else {
      const first = list.getBoundingClientRect().top + this.#padding;
      const box =
        scroller === document.scrollingElement
          ? { top: 0, bottom: window.innerHeight }
          : scroller.getBoundingClientRect();
      view = { top: box.top - first, bottom: box.bottom - first };
    }
    this.#lastView = view;
    return view;
  }

  #resized(records: ResizeObserverEntry[]) {
    let changed = false;
    for (const record of records) {
      if (record.target === this.#scroller || record.target === this.#list) {
        if (record.target === this.#list) {
          this.#entryWidth = record.contentRect.width;
          if (this.#list === this.#scroller) {
            this.#ownHeight = record.borderBoxSize[0]?.blockSize ?? 0;
          }
        }
        changed = true;
        continue;
      }
      const id = this.#measured.get(record.target);
      const height = record.borderBoxSize[0]?.blockSize ?? record.contentRect.height;
      if (id === undefined || height === 0 || this.#heights.get(id) === height) continue;
      this.#heights.set(id, height);
      changed = true;
    }
    if (changed) this.update('view');
  }
}
