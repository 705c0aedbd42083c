// Watches the engine's requests at the edge (the global fetch): which are still open, and
// which took longer than the deadline every provider request is meant to have.

export interface OpenRequest {
  label: string;
  startedAt: number;
}

export interface LateRequest {
  label: string;
  round: number;
  durationMs: number;
}

export interface RequestWatch {
  /** Requests sent so far. */
  readonly sent: number;
  /** Requests that settled later than the deadline allows. */
  readonly late: readonly LateRequest[];
  /** Requests open for longer than `olderThanMs`, as "GET /path (4.2 s)". */
  openLongerThan(olderThanMs: number): string[];
  /** The round that requests sent from now on belong to. */
  setRound(round: number): void;
}

function label(input: RequestInfo | URL, init: RequestInit | undefined): string {
  const url = new URL(input instanceof Request ? input.url : String(input));
  const method = init?.method ?? (input instanceof Request ? input.method : 'GET');
  // Query values may carry credentials (the GitLab refresh token).
  return `${method} ${url.pathname}`;
}

/**
 * Replaces `globalThis.fetch` with a watching wrapper around `original`. A request counts as
 * late when it settles (answer, failure or abort) more than `lateAfterMs` after it was sent.
 */
export function watchRequests(original: typeof fetch, lateAfterMs: number): RequestWatch {
  const open = new Set<OpenRequest>();
  const late: LateRequest[] = [];
  let sent = 0;
  let round = 0;

  globalThis.fetch = async (input, init) => {
    const request = { label: label(input, init), startedAt: performance.now() };
    const requestRound = round;
    sent += 1;
    open.add(request);
    try {
      return await original(input, init);
    } finally {
      open.delete(request);
      const durationMs = performance.now() - request.startedAt;
      if (durationMs > lateAfterMs) {
        late.push({ label: request.label, round: requestRound, durationMs });
      }
    }
  };

  return {
    get sent() {
      return sent;
    },
    late,
    openLongerThan(olderThanMs) {
      const now = performance.now();
      return [...open]
        .filter((request) => now - request.startedAt > olderThanMs)
        .map((request) => `${request.label} (${((now - request.startedAt) / 1000).toFixed(1)} s)`);
    },
    setRound(next) {
      round = next;
    },
  };
}
