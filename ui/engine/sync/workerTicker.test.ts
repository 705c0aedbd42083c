import { afterEach, describe, expect, it, vi } from 'vitest';
import { startWorkerTicker } from './workerTicker';

class FakeWorker {
  static last: FakeWorker | undefined;
  onmessage: (() => void) | null = null;
  terminated = false;
  constructor(readonly script: string) {
    FakeWorker.last = this;
  }
  terminate() {
    this.terminated = true;
  }
}

describe('startWorkerTicker', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('ticks from a worker running the period in its own timer, and ends it on stop', async () => {
    vi.stubGlobal('Worker', FakeWorker);
    const onTick = vi.fn();
    const ticker = startWorkerTicker(onTick, 1000);
    const worker = FakeWorker.last!;
    const source = await fetch(worker.script).then((response) => response.text());
    expect(source).toBe('setInterval(() => postMessage(0), 1000);');
    worker.onmessage?.();
    expect(onTick).toHaveBeenCalledTimes(1);
    ticker.stop();
    expect(worker.terminated).toBe(true);
  });

  it('falls back to a page timer where no worker can be made', () => {
    vi.useFakeTimers();
    const onTick = vi.fn();
    const ticker = startWorkerTicker(onTick, 1000);
    vi.advanceTimersByTime(3000);
    ticker.stop();
    vi.advanceTimersByTime(3000);
    expect(onTick).toHaveBeenCalledTimes(3);
  });
});
