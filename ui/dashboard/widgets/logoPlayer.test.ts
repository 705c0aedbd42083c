import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { logoAnimationPath, logoIdleTimeoutMs, playLogo } from './logoPlayer';

const { loadAnimation, destroy } = vi.hoisted(() => {
  const destroy = vi.fn();
  return { destroy, loadAnimation: vi.fn(() => ({ destroy })) };
});
vi.mock('lottie-web/build/player/lottie_light_canvas', () => ({ default: { loadAnimation } }));

const canvas = { getContext: () => ({}) } as unknown as HTMLCanvasElement;

describe('playLogo', () => {
  let idle: { task: () => void; timeout: number | undefined; cancelled: boolean }[];

  beforeEach(() => {
    idle = [];
    loadAnimation.mockClear();
    destroy.mockClear();
    vi.stubGlobal('requestIdleCallback', (task: () => void, options?: IdleRequestOptions) =>
      idle.push({ task, timeout: options?.timeout, cancelled: false }),
    );
    vi.stubGlobal('cancelIdleCallback', (id: number) => {
      const entry = idle[id - 1];
      if (entry) entry.cancelled = true;
    });
  });

  afterEach(() => vi.unstubAllGlobals());

  const runIdle = async () => {
    for (const entry of idle.splice(0)) if (!entry.cancelled) entry.task();
    await vi.dynamicImportSettled();
  };

  it('loads and starts the player in the next idle slice, bounded in time, and releases it', async () => {
    const stop = playLogo(canvas);
    await vi.dynamicImportSettled();
    expect(loadAnimation).not.toHaveBeenCalled();
    expect(idle).toEqual([expect.objectContaining({ timeout: logoIdleTimeoutMs })]);

    await runIdle();
    expect(loadAnimation).toHaveBeenCalledExactlyOnceWith(
      expect.objectContaining({ autoplay: true, loop: true, path: logoAnimationPath }),
    );
    stop();
    expect(destroy).toHaveBeenCalledOnce();
  });

  it('never loads the player when stopped before the page was idle', async () => {
    playLogo(canvas)();
    await runIdle();
    expect(loadAnimation).not.toHaveBeenCalled();
  });
});
