import { config } from '$engine/config';
import { readJson, sameOrigin, statusError, timedFetch } from '$engine/providerRequest';
import { heldError, noteRateLimit } from '$engine/rateLimitHold';
import { currentSession } from '$engine/session';
import { storageKeys } from '$engine/storageKeys';
import { storedCredential } from './gitlabCredentials';
import { dueGitlabRenewal } from './refreshGitlabToken';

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
    storedCredential(storageKeys.gitlabPat) ??
    storedCredential(storageKeys.gitlabAccessToken) ??
    currentSession()?.gitlabAccessToken ??
    ''
  );
}

/** The instance the credentials belong to, without a final "/". */
function instanceUrl(domain: string | undefined): string {
  const base = domain ?? storedCredential(storageKeys.gitlabUrl) ?? config('GITLAB_DEFAULT_URL');
  // A loop rather than /\/+$/, which backtracks on a long run of "/" inside a stored address.
  let end = base.length;
  while (end > 0 && base[end - 1] === '/') end--;
  return base.slice(0, end);
}

/** The instance address for a path; absolute addresses are used unchanged. */
export function gitlabUrl(path: string, domain?: string): string {
  return path.startsWith('http') ? path : `${instanceUrl(domain)}/api/v4/${path}`;
}

async function readAnswer<T>(response: Response, method: string): Promise<T | undefined> {
  if (method === 'PATCH') return undefined;
  if (!response.ok) {
    noteRateLimit('gitlab', response);
    throw statusError(response);
  }
  if (response.status !== 200) return undefined;
  return readJson<T>(response);
}

/**
 * The UI's only way to GitLab. Renews an expired OAuth token first. Resolves with the
 * parsed body of a 200 answer and with undefined for any other successful status;
 * otherwise rejects with a ProviderError (the decimal status as message for a status).
 * A "PATCH" is never judged by its status. Credentials go to the configured instance
 * only: an absolute address elsewhere is fetched without them.
 */
export async function fetchGitlab<T = unknown>(
  path: string,
  options: FetchGitlabOptions = {},
): Promise<T | undefined> {
  const instance = instanceUrl(options.domain);
  const address = gitlabUrl(path, instance);
  const method = options.method ?? 'GET';
  const held = heldError('gitlab');
  if (held) throw held;
  const init: RequestInit = { method };
  if (sameOrigin(address, instance)) {
    let token = chooseToken(options);
    // Awaited only when due: a sync's first requests then leave before the page is drawn.
    const renewal = dueGitlabRenewal();
    if (renewal !== undefined) token = await renewal;
    init.headers = { Authorization: `Bearer ${token}` };
  }
  if (options.body !== undefined) init.body = JSON.stringify(options.body);
  if (options.noCache) init.cache = 'no-store';
  return timedFetch(address, init, (response) => readAnswer<T>(response, method));
}
