import { config } from '$engine/config';
import { currentSession } from '$engine/session';
import { accountKeys, storedText } from '../session/accountKeys';
import { refreshGitlabToken } from './refreshGitlabToken';

export interface FetchGitlabOptions {
  /** Token to send instead of the stored ones; a due refresh still replaces it. */
  accessToken?: string;
  /** Base URL of the instance, without "/api/v4/". */
  domain?: string;
  /** "GET" when absent. */
  method?: string;
  /** Sent as its JSON text. */
  body?: unknown;
  /** Bypass the HTTP cache for this request. */
  noCache?: boolean;
}

function chooseToken(options: FetchGitlabOptions): string {
  return (
    options.accessToken ??
    storedText(accountKeys.gitlabPat) ??
    storedText(accountKeys.gitlabAccessToken) ??
    currentSession()?.gitlabAccessToken ??
    ''
  );
}

/** The instance address for a path; absolute addresses are used unchanged. */
export function gitlabUrl(path: string, domain?: string): string {
  if (path.startsWith('http')) return path;
  const base = domain ?? storedText(accountKeys.gitlabUrl) ?? config('GITLAB_DEFAULT_URL');
  return `${base.replace(/\/$/, '')}/api/v4/${path}`;
}

/**
 * The UI's only way to GitLab. Renews an expired OAuth token first. Resolves with the
 * parsed body of a 200 answer and with undefined for any other successful status;
 * rejects with the decimal status as message otherwise. A "PATCH" is never judged by its
 * status. Transport failures propagate.
 */
export async function fetchGitlab<T = unknown>(
  path: string,
  options: FetchGitlabOptions = {},
): Promise<T | undefined> {
  let token = chooseToken(options);
  const address = gitlabUrl(path, options.domain);
  const renewed = await refreshGitlabToken();
  if (renewed !== undefined) token = renewed;

  const method = options.method ?? 'GET';
  const init: RequestInit = { method, headers: { Authorization: `Bearer ${token}` } };
  if (options.body !== undefined) init.body = JSON.stringify(options.body);
  if (options.noCache) init.cache = 'no-store';

  const response = await fetch(address, init);
  if (method === 'PATCH') return undefined;
  if (!response.ok) throw new Error(String(response.status));
  if (response.status !== 200) return undefined;
  return (await response.json()) as T;
}
