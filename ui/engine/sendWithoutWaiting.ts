export function writeToConsole(error: unknown): void {
  console.error(error);
}

/**
 * Starts work whose result nobody waits for. Every promise the UI deliberately leaves
 * unawaited goes through here so that its failure is handled (by default written to the
 * console) instead of surfacing as an unhandled rejection.
 */
export function sendWithoutWaiting(
  task: Promise<unknown> | (() => Promise<unknown>),
  onError: (error: unknown) => void = writeToConsole,
): void {
  try {
    const promise = typeof task === 'function' ? task() : task;
    promise.catch(onError);
  } catch (error) {
    onError(error);
  }
}

export function ignoreFailure(): void {}
