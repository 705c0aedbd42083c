// The transport under fetchGithub and fetchGitlab: a deadline on every request and failures
// that say what went wrong, so that callers can tell a refusal from a passing fault.

/** No provider request may keep a sync waiting longer than this. */
export const defaultProviderTimeoutMs = 30_000;

let providerTimeoutMs = defaultProviderTimeoutMs;

/** Shortens the deadline for runs that inject delays on purpose (soak runs, benchmarks). */
export function setProviderTimeout(milliseconds: number): void {
  providerTimeoutMs = milliseconds;
}

export function providerTimeout(): number {
  return providerTimeoutMs;
}

export type ProviderFailure =
  /** The provider answered with an unsuccessful status. */
  | 'status'
  /** No answer: no connection, a refused or dropped connection. */
  | 'network'
  /** No complete answer within the deadline. */
  | 'timeout'
  /** An answer that is not the JSON it should be. */
  | 'malformed'
  /** Not sent: the provider's rate limit is spent until its reset. */
  | 'held';

/**
 * A failed provider request. For an HTTP status the message is that status in decimal
 * ("404"), as callers compare it.
 */
export class ProviderError extends Error {
  readonly kind: ProviderFailure;
  readonly status: number | undefined;
  /** The status came with an exhausted rate limit (GitHub's 403 or 429). */
  readonly rateLimited: boolean;

  constructor(
    kind: ProviderFailure,
    options: { status?: number; rateLimited?: boolean; cause?: unknown } = {},
  ) {
    super(options.status !== undefined ? String(options.status) : kind, { cause: options.cause });
    this.name = 'ProviderError';
    this.kind = kind;
    this.status = options.status;
    this.rateLimited = options.rateLimited ?? false;
  }
}

/** Told by name: the class may come from another copy of this module (bundles, test runners). */
export function isProviderError(error: unknown): error is ProviderError {
  return error instanceof Error && error.name === 'ProviderError';
}

export function statusError(response: Response): ProviderError {
  const exhausted =
    response.status === 429 ||
    (response.status === 403 &&
      (response.headers.get('x-ratelimit-remaining') === '0' ||
        response.headers.has('retry-after')));
  return new ProviderError('status', { status: response.status, rateLimited: exhausted });
}

/** The JSON body of an answer; text that does not parse is a malformed answer. */
export async function readJson<T>(response: Response): Promise<T> {
  const text = await response.text();
  try {
    return JSON.parse(text) as T;
  } catch (error) {
    throw new ProviderError('malformed', { status: response.status, cause: error });
  }
}

/**
 * Sends one request and reads its answer with `read`, both within `timeoutMs`. The request
 * is aborted at the deadline; the race also ends a fetch that does not honour the abort.
 */
export async function timedFetch<T>(
  url: string,
  init: RequestInit,
  read: (response: Response) => Promise<T>,
): Promise<T> {
  const timeoutMs = providerTimeoutMs;
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new ProviderError('timeout'));
    }, timeoutMs);
  });
  const exchange = async () => {
    let response: Response;
    try {
      // Answers carry the user's data and vary by the Authorization header, so a disk cache
      // would keep both in clear: provider answers are never stored. No cookies either: the
      // desktop app lets these hosts skip CORS, which would otherwise send theirs along.
      response = await fetch(url, {
        ...init,
        cache: 'no-store',
        credentials: 'omit',
        signal: controller.signal,
      });
    } catch (error) {
      throw new ProviderError('network', { cause: error });
    }
    try {
      return await read(response);
    } catch (error) {
      if (isProviderError(error)) throw error;
      // A connection cut while the body arrives.
      throw new ProviderError('network', { cause: error });
    }
  };
  try {
    return await Promise.race([exchange(), deadline]);
  } finally {
    clearTimeout(timer);
  }
}

/** Whether `url` lies on the same origin as `base`; credentials only go there. */
export function sameOrigin(url: string, base: string): boolean {
  try {
    return new URL(url).origin === new URL(base).origin;
  } catch {
    return false;
  }
}
