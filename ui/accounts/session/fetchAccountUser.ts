import { fetchGithub } from '$engine/fetchGithub';
import { readJson, statusError, timedFetch } from '$engine/providerRequest';
import type { AccountUser } from '$engine/types';
import { githubAccountUser, gitlabAccountUser } from './accountUser';

/**
 * The GitLab account a token belongs to, asked of exactly that instance with exactly that
 * token: no stored credential is sent along and no stored token is refreshed in its place.
 * Rejects with a ProviderError; resolves null when the answer names nobody.
 */
export async function fetchGitlabAccount(
  instance: string,
  token: string,
): Promise<AccountUser | null> {
  const address = `${instance.replace(/\/+$/, '')}/api/v4/user`;
  const init: RequestInit = { method: 'GET', headers: { Authorization: `Bearer ${token}` } };
  const answer = await timedFetch(address, init, async (response) => {
    if (!response.ok) throw statusError(response);
    return readJson<unknown>(response);
  });
  return gitlabAccountUser(answer);
}

/** The GitHub account a token belongs to; rejects like fetchGithub. */
export async function fetchGithubAccount(token: string): Promise<AccountUser | null> {
  return githubAccountUser(await fetchGithub('user', { accessToken: token }));
}
