// Pointer timing of the card: a class that appears only when the pointer stays, and an
// area that opens at once but closes only when the pointer has really gone.
import type { Action } from 'svelte/action';

export const hoverClassDelayMs = 200;
export const collapseDelayMs = 200;

/** Adds "notification-hover" once the pointer has stayed 200 ms; removes it on leaving. */
export const delayedHoverClass: Action<HTMLElement, string | undefined> = (
  node,
  className = 'notification-hover',
) => {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const enter = () => {
    clearTimeout(timer);
    timer = setTimeout(() => node.classList.add(className), hoverClassDelayMs);
  };
  const leave = () => {
    clearTimeout(timer);
    node.classList.remove(className);
  };
  node.addEventListener('mouseenter', enter);
  node.addEventListener('mouseleave', leave);
  return {
    destroy() {
      clearTimeout(timer);
      node.removeEventListener('mouseenter', enter);
      node.removeEventListener('mouseleave', leave);
    },
  };
};

/** Expands on entry, collapses 200 ms after leaving; a new entry cancels the collapse. */
export function expandOnHover(setExpanded: (expanded: boolean) => void) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return {
    enter() {
      clearTimeout(timer);
      setExpanded(true);
    },
    leave() {
      clearTimeout(timer);
      timer = setTimeout(() => setExpanded(false), collapseDelayMs);
    },
    dispose() {
      clearTimeout(timer);
    },
  };
}
