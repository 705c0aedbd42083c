// Tells the shell when the main page first shows something a user can act on, so that a run
// measuring the start (or taking its picture) ends at the painted screen, not at the load.
import { invokeWithoutWaiting, isDesktop } from './bridge';

export type PaintedScreen = 'board' | 'sign-in';

export interface PaintTiming {
  /** Settles once the fonts the page asked for are in (or have failed). */
  fontsReady: () => Promise<unknown>;
  /** Runs `callback` at the next frame, before it is painted. */
  nextFrame: (callback: () => void) => void;
  /** Runs `callback` as a task of its own, after the frame that queued it. */
  afterwards: (callback: () => void) => void;
}

const browserTiming: PaintTiming = {
  fontsReady: () => document.fonts.ready,
  nextFrame: (callback) => requestAnimationFrame(() => callback()),
  afterwards: (callback) => setTimeout(callback, 0),
};

const announced = new Set<PaintedScreen>();

/**
 * Once per screen and document: after the screen's fonts are in and the next frame has been
 * painted, sends the shell the painted screen. A sign-in that leads on to the board without a
 * reload announces both. In a browser nothing is sent.
 */
export function announceFirstPaint(
  screen: PaintedScreen,
  timing: PaintTiming = browserTiming,
): void {
  if (announced.has(screen) || !isDesktop()) return;
  announced.add(screen);
  const send = () => invokeWithoutWaiting('plugin:window|painted', { screen });
  const afterNextFrame = () => timing.nextFrame(() => timing.afterwards(send));
  timing.fontsReady().then(afterNextFrame, afterNextFrame);
}

/** Tests only: the document starts over. */
export function resetFirstPaint(): void {
  announced.clear();
}
