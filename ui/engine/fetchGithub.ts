import { currentSession } from './session';
import { config } from './config';
import { readJson, sameOrigin, statusError, timedFetch } from './providerRequest';
import { heldError, noteRateLimit } from './rateLimitHold';

export interface FetchGithubOptions {
  /** OAuth access token to use instead of the session's. */
  accessToken?: string;
  /** Fine-grained personal access token; when present it wins over any OAuth token. */
  pat?: string;
  /** "GET" when absent. */
  method?: string;
  /** Sent as its JSON text. */
  body?: unknown;
  /** Bypass the HTTP cache for this request. */
  noCache?: boolean;
  /** Let the request outlive the page: it may be sent as the page goes away. */
  keepalive?: boolean;
}

/**
 * Absolute addresses (as GitHub returns them inside responses) are used unchanged. Hosts
 * write the API base with or without its final "/", so exactly one is put between.
 */
export function githubUrl(path: string): string {
  if (path.startsWith('http')) return path;
  const base = config('GITHUB_API_URL');
  return base.endsWith('/') ? base + path : `${base}/${path}`;
}

function authorization(options: FetchGithubOptions): string {
  if (options.pat) return `token ${options.pat}`;
  const token = options.accessToken ?? currentSession()?.githubAccessToken ?? '';
  return `Bearer ${token}`;
}

function requestInit(url: string, options: FetchGithubOptions): RequestInit {
  const headers: Record<string, string> = { Accept: 'application/vnd.github+json' };
  if (sameOrigin(url, config('GITHUB_API_URL'))) headers.Authorization = authorization(options);
  const init: RequestInit = { method: options.method ?? 'GET', headers };
  if (options.body !== undefined) init.body = JSON.stringify(options.body);
  if (options.noCache) init.cache = 'no-store';
  if (options.keepalive) init.keepalive = true;
  return init;
}

/** Fails without sending while GitHub's rate limit is spent; notes a rate-limit answer. */
function refusal(response: Response): Error {
  noteRateLimit('github', response);
  return statusError(response);
}

/**
 * The UI's only way to GitHub. Resolves with the parsed body of a 200 answer and with
 * undefined for any other successful status; rejects with a `ProviderError` otherwise (its
 * message is the decimal status for an HTTP failure). A "PATCH" is never judged by its
 * status. Every request has a deadline. Credentials go only to the configured API: an
 * absolute address elsewhere is requested without them.
 */
export async function fetchGithub<T = unknown>(
  path: string,
  options: FetchGithubOptions = {},
): Promise<T | undefined> {
  const method = options.method ?? 'GET';
  const url = githubUrl(path);
  const held = heldError('github');
  if (held) throw held;

  return timedFetch(url, requestInit(url, options), async (response) => {
    if (method === 'PATCH') return undefined;
    if (!response.ok) throw refusal(response);
    if (response.status !== 200) return undefined;
    return readJson<T>(response);
  });
}

/** A list answer with what a later request of the same list needs. */
export interface GithubListAnswer {
  /** Absent when GitHub answered 304: the list is as it was at `ifModifiedSince`. */
  body?: unknown;
  lastModified: string | null;
  pollInterval: string | null;
}

/**
 * A GET of a list that is asked for again and again (the notifications): sends
 * `If-Modified-Since` when given, and gives the headers that shape the next request.
 * A 304 costs no rate-limit quota.
 */
export async function fetchGithubList(
  path: string,
  ifModifiedSince: string | undefined,
): Promise<GithubListAnswer> {
  const url = githubUrl(path);
  const held = heldError('github');
  if (held) throw held;
  const init = requestInit(url, { noCache: true });
  if (ifModifiedSince !== undefined) {
    init.headers = {
      ...(init.headers as Record<string, string>),
      'If-Modified-Since': ifModifiedSince,
    };
  }
  return timedFetch(url, init, async (response) => {
    const answer: GithubListAnswer = {
      lastModified: response.headers.get('last-modified'),
      pollInterval: response.headers.get('x-poll-interval'),
    };
    if (response.status === 304 && ifModifiedSince !== undefined) return answer;
    if (!response.ok) throw refusal(response);
    if (response.status === 200) answer.body = await readJson<unknown>(response);
    else answer.body = [];
    return answer;
  });
}
