import { cubicInOut } from 'svelte/easing';
import type { TransitionConfig } from 'svelte/transition';

/** Grows an element from no height and no opacity to its full height, and back. */
export function unfold(node: HTMLElement, { duration = 150 } = {}): TransitionConfig {
  const height = node.offsetHeight;
  return {
    duration,
    easing: cubicInOut,
    css: (t) => `overflow: hidden; height: ${t * height}px; opacity: ${t};`,
  };
}
