export interface Ticker {
  stop(): void;
}

// Runs inside a dedicated worker: timers of a hidden or background page are throttled by
// the web view, a worker's are not.
const tickerScript = (periodMs: number) => `setInterval(() => postMessage(0), ${periodMs});`;

/** Calls `onTick` every `periodMs`, from a worker timer where the page can make one. */
export function startWorkerTicker(onTick: () => void, periodMs: number): Ticker {
  if (typeof Worker === 'undefined' || typeof URL.createObjectURL !== 'function') {
    const interval = setInterval(onTick, periodMs);
    return { stop: () => clearInterval(interval) };
  }
  const source = new Blob([tickerScript(Math.floor(periodMs))], { type: 'text/javascript' });
  const script = URL.createObjectURL(source);
  const worker = new Worker(script);
  worker.onmessage = () => onTick();
  return {
    stop() {
      worker.terminate();
      URL.revokeObjectURL(script);
    },
  };
}
