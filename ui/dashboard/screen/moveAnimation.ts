// How entries move on the board: an item changing columns flies from its old place to the
// new one, and entries changing places within a column slide when they are near the view.
import { cubicInOut } from 'svelte/easing';
import { crossfade, type TransitionConfig } from 'svelte/transition';

const FLIGHT_MS = 400;
const SLIDE_MARGIN_PX = 300;

export type Deferred = (node: Element, params: { key: string }) => () => TransitionConfig;

function restyled(transition: Deferred, opacity: string, animated: () => boolean): Deferred {
  return (node, params) => {
    const deferred = transition(node, params);
    return () => {
      const config = deferred();
      const { css } = config;
      if (!animated()) return { duration: 0 };
      if (!css) return config;
      return { ...config, css: (t, u) => css(t, u).replace(/opacity:[^;]*;/, opacity) };
    };
  };
}

/**
 * The pair of transitions for entries leaving and entering columns, keyed by item id. The
 * leaving copy flies fully opaque while the entering copy waits invisible; without a
 * counterpart an entry comes and goes at once. While `hideEntering` says no, entering
 * entries show at once.
 */
export function columnFlights(hideEntering: () => boolean): {
  send: Deferred;
  receive: Deferred;
} {
  const [send, receive] = crossfade({
    duration: FLIGHT_MS,
    easing: cubicInOut,
    fallback: () => ({ duration: 0 }),
  }) as unknown as [Deferred, Deferred];
  return {
    send: restyled(send, '', () => true),
    receive: restyled(receive, 'opacity: 0;', hideEntering),
  };
}

export interface Rect {
  top: number;
  bottom: number;
}

export function nearView(box: Rect, view: Rect, margin = SLIDE_MARGIN_PX): boolean {
  return box.bottom > view.top - margin && box.top < view.bottom + margin;
}

/** √d × 120 ms for a slide of d px. */
export const slideDuration = (distance: number): number => Math.sqrt(distance) * 120;

// 1 - (1 - t)³, the cubic ease-out, is exactly this Bézier curve.
const SLIDE_EASING = 'cubic-bezier(0.3333333, 1, 0.6666667, 1)';

/**
 * How far each entry that changed places must be drawn back towards where it was, to
 * slide from there to its new place (new top minus old top, negated). Only entries near
 * the visible part before or after the change slide; the others jump.
 */
export function slideDistances(
  before: ReadonlyMap<string, Rect>,
  after: ReadonlyMap<string, Rect>,
  view: Rect,
): Map<string, number> {
  const distances = new Map<string, number>();
  for (const [id, to] of after) {
    const from = before.get(id);
    if (!from || from.top === to.top) continue;
    if (nearView(from, view) || nearView(to, view)) distances.set(id, from.top - to.top);
  }
  return distances;
}

/**
 * Draws `element` `distance` px lower (higher when negative) and slides it home. Added to
 * any slide still running, so an entry moved again mid-way goes on from where it is drawn.
 */
export function slide(element: Element, distance: number): void {
  element.animate([{ transform: `translateY(${distance}px)` }, { transform: 'none' }], {
    duration: slideDuration(Math.abs(distance)),
    easing: SLIDE_EASING,
    composite: 'add',
  });
}
