import { config } from '$engine/config';
import {
  isProviderError,
  ProviderError,
  readJson,
  statusError,
  timedFetch,
} from '$engine/providerRequest';
import { storage } from '$engine/storage';
import { storageKeys } from '$engine/storageKeys';
import { storedCredential } from './gitlabCredentials';

export const refreshFailedMessage =
  'An error occurred while refreshing the GitLab access token. Please try again.';

/**
 * A failed token refresh. `refused` is true when the website turned the refresh token down,
 * which no later try can change; any other failure (no connection, a timeout, a server error,
 * a cut or malformed answer) leaves the stored credentials good for the next request.
 */
export class GitlabRefreshError extends Error {
  readonly refused: boolean;
  /** Shown as it is by the sync indicator. */
  readonly userMessage = refreshFailedMessage;

  constructor(refused: boolean, cause: unknown) {
    super(refreshFailedMessage, { cause });
    this.name = 'GitlabRefreshError';
    this.refused = refused;
  }
}

/** Whether a failure means the GitLab OAuth credentials are of no more use. */
export function isRefreshRefused(error: unknown): boolean {
  return error instanceof GitlabRefreshError && error.refused;
}

// A 4xx answer turns the refresh token down, except the two that only say "not now".
function isRefusal(error: unknown): boolean {
  if (!isProviderError(error) || error.kind !== 'status') return false;
  const status = error.status ?? 0;
  return status >= 400 && status < 500 && status !== 408 && status !== 429;
}

interface TokenAnswer {
  access_token: string;
  refresh_token: string;
  expires_in: number;
  created_at: number;
}

function isTokenAnswer(value: unknown): value is TokenAnswer {
  const answer = value as Partial<TokenAnswer> | null;
  return (
    typeof answer === 'object' &&
    answer !== null &&
    typeof answer.access_token === 'string' &&
    answer.access_token !== '' &&
    typeof answer.refresh_token === 'string' &&
    answer.refresh_token !== '' &&
    Number.isFinite(answer.expires_in) &&
    Number.isFinite(answer.created_at)
  );
}

/** True once the stored expiry instant (milliseconds) lies strictly in the past. */
export function gitlabTokenExpired(expiry: string, now: number): boolean {
  return now > Number.parseInt(expiry, 10);
}

async function requestNewTokens(refreshToken: string): Promise<TokenAnswer> {
  // Encoding leaves GitLab's hex tokens as they are and keeps a forged value from
  // adding parameters to the website's address.
  const address = `${config('PUBLIC_SITE_URL')}/auth/gitlab/refresh?refresh_token=${encodeURIComponent(refreshToken)}`;
  return timedFetch(address, { method: 'GET' }, async (response) => {
    if (!response.ok) throw statusError(response);
    const answer = await readJson<unknown>(response);
    if (!isTokenAnswer(answer)) throw new ProviderError('malformed', { status: response.status });
    return answer;
  });
}

async function renew(refreshToken: string): Promise<string> {
  let answer: TokenAnswer;
  try {
    answer = await requestNewTokens(refreshToken);
  } catch (error) {
    throw new GitlabRefreshError(isRefusal(error), error);
  }
  // A sign-out or another sign-in while the answer was on its way wins over it.
  if (storedCredential(storageKeys.gitlabRefreshToken) === refreshToken) {
    storage.set(storageKeys.gitlabAccessToken, answer.access_token);
    storage.set(storageKeys.gitlabRefreshToken, answer.refresh_token);
    storage.set(
      storageKeys.gitlabExpiresIn,
      String((answer.created_at + answer.expires_in) * 1000),
    );
  }
  return answer.access_token;
}

// GitLab revokes a refresh token once it is used, so every request that finds the token
// expired waits for the one refresh under way instead of sending the spent token again.
let underWay: { refreshToken: string; renewal: Promise<string> } | undefined;

/**
 * Renews an expired GitLab OAuth token through the companion website. Resolves with the
 * new access token, or with undefined when nothing was due (a personal access token is
 * never renewed); fails with a GitlabRefreshError. The three stored values always come
 * from one answer.
 */
export async function refreshGitlabToken(): Promise<string | undefined> {
  return dueGitlabRenewal();
}

/**
 * As `refreshGitlabToken`, but decided at once: undefined when nothing is due, so that a
 * request with a valid token need not wait a turn before it is sent.
 */
export function dueGitlabRenewal(): Promise<string> | undefined {
  if (storage.has(storageKeys.gitlabPat)) return undefined;
  const refreshToken = storedCredential(storageKeys.gitlabRefreshToken);
  const expiry = storedCredential(storageKeys.gitlabExpiresIn);
  if (refreshToken === null || expiry === null) return undefined;
  if (!gitlabTokenExpired(expiry, Date.now())) return undefined;

  if (underWay?.refreshToken !== refreshToken) {
    const renewal: Promise<string> = renew(refreshToken).finally(() => {
      if (underWay?.renewal === renewal) underWay = undefined;
    });
    underWay = { refreshToken, renewal };
  }
  return underWay.renewal;
}
