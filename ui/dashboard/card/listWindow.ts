// Which entries of a long list are drawn: those within reach of the visible part, with
// spacers standing in for the others. Heights come from the drawn entries as they are
// measured; entries never drawn count at the average height of the measured ones.

export interface ListWindow {
  /** Index of the first drawn entry. */
  start: number;
  /** Index after the last drawn entry. */
  end: number;
  /** Height of the spacer above the drawn entries (0: none). */
  before: number;
  /** Height of the spacer below them (0: none). */
  after: number;
}

export interface ListGeometry {
  ids: readonly string[];
  heights: ReadonlyMap<string, number>;
  /** Space between two entries. */
  gap: number;
  /** Height of an entry never measured while nothing has been measured yet. */
  fallbackHeight: number;
}

/** The visible part of the list, in pixels from the top of its first entry. */
export interface View {
  top: number;
  bottom: number;
}

export function entryHeight(geometry: ListGeometry): (id: string | undefined) => number {
  let sum = 0;
  for (const height of geometry.heights.values()) sum += height;
  const size = geometry.heights.size;
  const typical = size > 0 ? sum / size : geometry.fallbackHeight;
  return (id) => (id === undefined ? typical : (geometry.heights.get(id) ?? typical));
}

/** Everything drawn, no spacers. */
export const wholeList = (length: number): ListWindow => ({
  start: 0,
  end: length,
  before: 0,
  after: 0,
});

/**
 * The entries overlapping the view widened by `overscan` on both sides, and the spacers for
 * the rest. The spacers leave out the one gap the list itself puts between a spacer and the
 * next entry, so every drawn entry sits where it would sit with all of them drawn.
 */
export function listWindow(geometry: ListGeometry, view: View, overscan: number): ListWindow {
  const { ids, gap } = geometry;
  const height = entryHeight(geometry);
  const top = view.top - overscan;
  const bottom = view.bottom + overscan;
  let start = ids.length;
  let end = ids.length;
  let offset = 0;
  let before = 0;
  for (const [index, id] of ids.entries()) {
    const size = height(id);
    if (start === ids.length && offset + size >= top) {
      start = index;
      before = offset;
    }
    if (offset > bottom) {
      end = index;
      break;
    }
    offset += size + gap;
  }
  if (start === ids.length) {
    // The view is past the end: draw the last entry so the list never looks empty.
    start = Math.max(0, ids.length - 1);
    before = offsetOf(geometry, start).top;
  }
  end = Math.max(end, Math.min(start + 1, ids.length));
  return spacedWindow(geometry, start, end, before);
}

/** The entries from `start` to `end` with the spacers for the rest; `top`: where `start` sits. */
function spacedWindow(geometry: ListGeometry, start: number, end: number, top: number): ListWindow {
  const { ids, gap } = geometry;
  const height = entryHeight(geometry);
  let after = 0;
  for (let index = end; index < ids.length; index += 1) after += height(ids[index]) + gap;
  return {
    start,
    end,
    before: start > 0 ? top - gap : 0,
    after: end < ids.length ? after - gap : 0,
  };
}

/**
 * The drawn part right after the entries changed: the entries in view, and next to them those
 * that were drawn before (`drawnBefore`), up to `slack` entries past the part `listWindow`
 * draws. Entries that part adds or drops out of sight are left to the next `listWindow`, so
 * that the change itself creates and removes as few entries as it can.
 */
export function keptWindow(
  geometry: ListGeometry,
  view: View,
  overscan: number,
  drawnBefore: readonly string[],
  slack: number,
): ListWindow {
  const { ids } = geometry;
  const drawn = new Set(drawnBefore);
  const full = listWindow(geometry, view, overscan);
  const lowest = Math.max(0, full.start - slack);
  const highest = Math.min(ids.length, full.end + slack);
  const wasDrawn = (index: number) => {
    const id = ids[index];
    return id !== undefined && drawn.has(id);
  };
  let { start, end } = listWindow(geometry, view, 0);
  while (start > lowest && wasDrawn(start - 1)) start -= 1;
  while (end < highest && wasDrawn(end)) end += 1;
  if (start === full.start && end === full.end) return full;
  return spacedWindow(geometry, start, end, offsetOf(geometry, start).top);
}

/** Where an entry sits, from the top of the first entry. */
export function offsetOf(geometry: ListGeometry, index: number): View {
  const height = entryHeight(geometry);
  let top = 0;
  for (let at = 0; at < index; at += 1) top += height(geometry.ids[at]) + geometry.gap;
  return { top, bottom: top + height(geometry.ids[index]) };
}

/**
 * Where each of `wanted` sits, from the top of the first entry, in one pass over the list;
 * ids the list lacks are left out.
 */
export function placesOf(geometry: ListGeometry, wanted: ReadonlySet<string>): Map<string, View> {
  const height = entryHeight(geometry);
  const places = new Map<string, View>();
  let top = 0;
  for (const id of geometry.ids) {
    if (places.size === wanted.size) break;
    const size = height(id);
    if (wanted.has(id)) places.set(id, { top, bottom: top + size });
    top += size + geometry.gap;
  }
  return places;
}
