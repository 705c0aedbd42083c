import { config } from '$engine/config';
import { storage } from '$engine/storage';
import { accountKeys, storedText } from '../session/accountKeys';

export const refreshFailedMessage =
  'An error occurred while refreshing the GitLab access token. Please try again.';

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
  const response = await fetch(address);
  if (!response.ok) throw new Error(String(response.status));
  const answer: unknown = await response.json();
  if (!isTokenAnswer(answer)) throw new Error('incomplete token answer');
  return answer;
}

/**
 * Renews an expired GitLab OAuth token through the companion website. Resolves with the
 * new access token, or with undefined when nothing was due (a personal access token is
 * never renewed). The three stored values always come from one answer.
 */
export async function refreshGitlabToken(): Promise<string | undefined> {
  if (storage.has(accountKeys.gitlabPat)) return undefined;
  const refreshToken = storedText(accountKeys.gitlabRefreshToken);
  const expiry = storedText(accountKeys.gitlabExpiresIn);
  if (refreshToken === null || expiry === null) return undefined;
  if (!gitlabTokenExpired(expiry, Date.now())) return undefined;

  let answer: TokenAnswer;
  try {
    answer = await requestNewTokens(refreshToken);
  } catch {
    throw new Error(refreshFailedMessage);
  }
  storage.set(accountKeys.gitlabAccessToken, answer.access_token);
  storage.set(accountKeys.gitlabRefreshToken, answer.refresh_token);
  storage.set(accountKeys.gitlabExpiresIn, String((answer.created_at + answer.expires_in) * 1000));
  return answer.access_token;
}
