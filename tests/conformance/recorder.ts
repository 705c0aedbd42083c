// Records every request the engine sends through the global fetch, with the raw answer, so
// that the checks see exactly what went over the wire.

export interface Exchange {
  method: string;
  url: URL;
  /** The request body as sent (JSON text), or undefined. */
  requestBody: string | undefined;
  status: number;
  /** The answer body as received. */
  body: string;
}

export interface Recorder {
  readonly exchanges: readonly Exchange[];
  /** Resolves once every request sent so far has been answered and recorded. */
  settled(): Promise<void>;
  /** Puts the original fetch back. */
  stop(): void;
}

export function recordRequests(): Recorder {
  const original = globalThis.fetch;
  const exchanges: Exchange[] = [];
  const open = new Set<Promise<unknown>>();

  globalThis.fetch = async (input, init) => {
    const url = new URL(input instanceof Request ? input.url : String(input));
    const method = (
      init?.method ?? (input instanceof Request ? input.method : 'GET')
    ).toUpperCase();
    const requestBody = typeof init?.body === 'string' ? init.body : undefined;
    const answered = original(input, init).then(async (response) => {
      const body = await response.clone().text();
      exchanges.push({
        method,
        url,
        requestBody,
        status: response.status,
        body,
      });
      return response;
    });
    const tracked = answered.catch(() => undefined);
    open.add(tracked);
    void tracked.finally(() => open.delete(tracked));
    return answered;
  };

  return {
    exchanges,
    async settled() {
      while (open.size > 0) await Promise.all([...open]);
    },
    stop() {
      globalThis.fetch = original;
    },
  };
}
