// How entries move on the board: an item changing columns flies from its old place to the
// new one, and entries changing places within a column slide when they are near the view.
import { flip } from 'svelte/animate';
import { cubicInOut, cubicOut } from 'svelte/easing';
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

/** The part of an element on screen, vertically. */
export function visibleBox(element: Element): Rect {
  const box = element.getBoundingClientRect();
  return { top: Math.max(box.top, 0), bottom: Math.min(box.bottom, window.innerHeight) };
}

/** Slides an entry to its new place over √d × 120 ms when near the list's visible box. */
export function slideNearView(
  node: Element,
  move: { from: DOMRect; to: DOMRect },
  params: { view: () => Rect | undefined },
) {
  const view = params.view();
  if (!view || !(nearView(move.from, view) || nearView(move.to, view))) return { duration: 0 };
  return flip(node, move, { duration: (d) => Math.sqrt(d) * 120, easing: cubicOut });
}
