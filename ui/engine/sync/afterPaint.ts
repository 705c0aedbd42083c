// Work a user's action causes but its next frame does not need runs after that frame.

/** A window that draws no frames (hidden, minimised) still runs the task after this. */
export const latestAfterAction = 100;

/**
 * Runs `task` once, in a task of its own after the next frame has been painted, or after
 * `latest` ms when no frame comes first. Where nothing is painted (no animation frames, or a
 * page out of sight), it runs once the current script is done: a hidden window has no frame
 * to wait for, and the app may end at any moment then ("Quit" in the tray menu).
 */
export function afterNextPaint(task: () => void, latest: number = latestAfterAction): void {
  const requestFrame = globalThis.requestAnimationFrame as typeof requestAnimationFrame | undefined;
  const document = globalThis.document as Document | undefined;
  if (!requestFrame || document?.visibilityState === 'hidden') {
    queueMicrotask(task);
    return;
  }
  let ran = false;
  const run = () => {
    if (ran) return;
    ran = true;
    clearTimeout(fallback);
    task();
  };
  const fallback = setTimeout(run, latest);
  // An animation frame callback runs just before the paint; a timeout set there, after it.
  requestFrame(() => setTimeout(run, 0));
}

/**
 * Gives a function that has `task` run after the next painted frame, once for all its calls
 * until then.
 */
export function onceAfterNextPaint(task: () => void): () => void {
  let scheduled = false;
  return () => {
    if (scheduled) return;
    scheduled = true;
    afterNextPaint(() => {
      scheduled = false;
      task();
    });
  };
}

/**
 * Calls `run` when the page is about to go away or out of sight, the last moments in which
 * its work is sure to be done. Returns the function that stops listening.
 */
export function whenPageHides(run: () => void): () => void {
  const page = globalThis as Partial<Pick<Window, 'addEventListener' | 'removeEventListener'>>;
  const document = globalThis.document as Document | undefined;
  const onVisibility = () => {
    if (document?.visibilityState === 'hidden') run();
  };
  page.addEventListener?.('pagehide', run);
  document?.addEventListener('visibilitychange', onVisibility);
  return () => {
    page.removeEventListener?.('pagehide', run);
    document?.removeEventListener('visibilitychange', onVisibility);
  };
}
