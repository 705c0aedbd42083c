import type { AnimationConfigWithPath, AnimationItem } from 'lottie-web';

/** Our logo animation, served with the UI documents. */
export const logoAnimationPath = '/logo-animation.json';

/** Longest wait for an idle slice before the player is loaded anyway. */
export const logoIdleTimeoutMs = 150;

/** Runs `task` when the page is next idle (or after `timeoutMs`); returns its cancel. */
function whenIdle(task: () => void, timeoutMs: number): () => void {
  if (typeof requestIdleCallback === 'function') {
    const id = requestIdleCallback(task, { timeout: timeoutMs });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(task, 0);
  return () => clearTimeout(id);
}

/**
 * Loads the vector-animation player on demand and plays the logo on `canvas` in a loop,
 * starting as soon as it is loaded. The player's script is compiled and run in the page's
 * next idle slice, so provider answers that are already waiting are read first. Returns
 * the function that stops and releases it.
 */
export function playLogo(canvas: HTMLCanvasElement): () => void {
  let stopped = false;
  let animation: AnimationItem | undefined;
  const cancelLoad = whenIdle(() => {
    import('lottie-web/build/player/lottie_light_canvas')
      .then(({ default: lottie }) => {
        const context = canvas.getContext('2d');
        if (stopped || !context) return;
        // Without a container the player draws on the given context instead of its own canvas.
        const config = {
          renderer: 'canvas',
          loop: true,
          autoplay: true,
          path: logoAnimationPath,
          rendererSettings: { context, clearCanvas: true, dpr: 1 },
        } as unknown as AnimationConfigWithPath<'canvas'>;
        animation = lottie.loadAnimation(config);
      })
      .catch((error: unknown) => console.error('AnimatedLogo: player unavailable', error));
  }, logoIdleTimeoutMs);
  return () => {
    stopped = true;
    cancelLoad();
    animation?.destroy();
  };
}
