import { currentSession } from './session';
import { config } from './config';
import { readJson, sameOrigin, statusError, timedFetch } from './providerRequest';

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
  const headers: Record<string, string> = { Accept: 'application/vnd.github+json' };
  if (sameOrigin(url, config('GITHUB_API_URL'))) headers.Authorization = authorization(options);
  const init: RequestInit = { method, headers };
  if (options.body !== undefined) init.body = JSON.stringify(options.body);
  if (options.noCache) init.cache = 'no-store';

  return timedFetch(url, init, async (response) => {
    if (method === 'PATCH') return undefined;
    if (!response.ok) throw statusError(response);
    if (response.status !== 200) return undefined;
    return readJson<T>(response);
  });
}
