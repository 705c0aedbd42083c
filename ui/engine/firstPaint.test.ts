import { afterEach, describe, expect, it } from 'vitest';
import { announceFirstPaint, resetFirstPaint, type PaintTiming } from './firstPaint';
import { installFakeBridge } from './testing/fakeBridge';

function manualTiming(fonts: Promise<unknown>) {
  const frames: (() => void)[] = [];
  const tasks: (() => void)[] = [];
  const timing: PaintTiming = {
    fontsReady: () => fonts,
    nextFrame: (callback) => frames.push(callback),
    afterwards: (callback) => tasks.push(callback),
  };
  const run = (queue: (() => void)[]) => queue.splice(0).forEach((callback) => callback());
  return { timing, paintFrame: () => run(frames), runTasks: () => run(tasks) };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('announceFirstPaint', () => {
  let uninstall: (() => void) | undefined;
  afterEach(() => {
    uninstall?.();
    uninstall = undefined;
    resetFirstPaint();
  });

  const paintedCalls = (invoked: { name: string; args: unknown }[]) =>
    invoked.filter((call) => call.name === 'plugin:window|painted');

  it.each([
    ['fonts loaded', () => Promise.resolve()],
    ['fonts failed', () => Promise.reject(new Error('font missing'))],
  ])('sends a screen once, only after the next frame has been painted (%s)', async (_, fonts) => {
    const bridge = installFakeBridge({ commands: { 'plugin:window|painted': () => null } });
    uninstall = bridge.uninstall;
    const clock = manualTiming(fonts());

    announceFirstPaint('board', clock.timing);
    announceFirstPaint('board', clock.timing);
    await settle();
    clock.runTasks();
    expect(paintedCalls(bridge.invoked)).toEqual([]);
    clock.paintFrame();
    expect(paintedCalls(bridge.invoked)).toEqual([]);
    clock.runTasks();
    await settle();

    expect(paintedCalls(bridge.invoked)).toEqual([
      { name: 'plugin:window|painted', args: { screen: 'board' } },
    ]);
  });

  it('announces the board after the sign-in page of the same document', async () => {
    const bridge = installFakeBridge({ commands: { 'plugin:window|painted': () => null } });
    uninstall = bridge.uninstall;
    const clock = manualTiming(Promise.resolve());
    announceFirstPaint('sign-in', clock.timing);
    announceFirstPaint('board', clock.timing);
    await settle();
    clock.paintFrame();
    clock.runTasks();
    expect(paintedCalls(bridge.invoked).map((call) => call.args)).toEqual([
      { screen: 'sign-in' },
      { screen: 'board' },
    ]);
  });

  it('sends nothing in a browser', async () => {
    const clock = manualTiming(Promise.resolve());
    announceFirstPaint('board', clock.timing);
    await settle();
    clock.paintFrame();
    clock.runTasks();
    const bridge = installFakeBridge();
    uninstall = bridge.uninstall;
    announceFirstPaint('board', clock.timing);
    await settle();
    // The browser call did not use up the one announcement either.
    clock.paintFrame();
    clock.runTasks();
    expect(bridge.invoked.map((call) => call.name)).toEqual(['plugin:window|painted']);
  });
});
