import type { AnimationConfigWithPath, AnimationItem } from 'lottie-web';

/** Our logo animation, served with the UI documents. */
export const logoAnimationPath = '/logo-animation.json';

/**
 * Loads the vector-animation player on demand and plays the logo on `canvas` in a loop,
 * starting at once. Returns the function that stops and releases it.
 */
export function playLogo(canvas: HTMLCanvasElement): () => void {
  let stopped = false;
  let animation: AnimationItem | undefined;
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
  return () => {
    stopped = true;
    animation?.destroy();
  };
}
