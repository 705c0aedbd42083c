import { redirect } from '@sveltejs/kit';
import { fetchGithub } from '$engine/fetchGithub';
import { storage } from '$engine/storage';
import type { Session } from '$engine/types';
import { fetchGitlab } from '../gitlab/fetchGitlab';
import { isRefreshRefused, refreshGitlabToken } from '../gitlab/refreshGitlabToken';
import { accountKeys, storedText } from './accountKeys';
import { githubAccountUser, gitlabAccountUser, storedUser } from './accountUser';
import { buildSession, type StoredAccounts } from './buildSession';
import { setCurrentSession } from '$engine/session';
import type { AppPath, PageActions } from './pageActions';
import { protectedRoutes, signedOutRoutes, trayRoute } from './routes';

export type SessionOutcome =
  | { kind: 'tray' }
  | { kind: 'session'; session: Session }
  | { kind: 'redirect'; location: AppPath }
  | { kind: 'reload' };

/** Query keys that hand credentials over in a page address, with their storage keys. */
const addressHandOver = [
  ['github_access_token', accountKeys.githubAccessToken],
  ['gitlab_access_token', accountKeys.gitlabAccessToken],
  ['gitlab_refresh_token', accountKeys.gitlabRefreshToken],
  ['gitlab_expires_in', accountKeys.gitlabExpiresIn],
] as const;

/** Stores the credentials found in the address; true when an access token was among them. */
function takeCredentialsFromAddress(url: URL): boolean {
  let accessTokenCame = false;
  for (const [queryKey, storageKey] of addressHandOver) {
    const value = url.searchParams.get(queryKey);
    if (!value) continue;
    storage.set(storageKey, value);
    if (queryKey === 'github_access_token' || queryKey === 'gitlab_access_token') {
      accessTokenCame = true;
    }
  }
  return accessTokenCame;
}

function signOutOfGitlabOAuth(): void {
  storage.remove(accountKeys.gitlabUser);
  storage.remove(accountKeys.gitlabAccessToken);
  storage.remove(accountKeys.gitlabRefreshToken);
  storage.remove(accountKeys.gitlabExpiresIn);
}

async function fetchMissingGithubUser(token: string | null): Promise<void> {
  if (storedUser(accountKeys.githubUser) !== null || token === null) return;
  try {
    const user = githubAccountUser(await fetchGithub('user', { accessToken: token }));
    if (user) storage.set(accountKeys.githubUser, user);
  } catch {
    // No user stored: the next load tries again.
  }
}

async function fetchMissingGitlabUser(token: string | null): Promise<void> {
  if (storedUser(accountKeys.gitlabUser) !== null || token === null) return;
  try {
    const user = gitlabAccountUser(await fetchGitlab('user', { accessToken: token }));
    if (user) storage.set(accountKeys.gitlabUser, user);
  } catch {
    // No user stored: the next load tries again.
  }
}

/** The website refused the refresh token: sign out of GitLab and show the page anew. */
function leaveGitlab(credentialsInAddress: boolean, actions: PageActions): SessionOutcome {
  signOutOfGitlabOAuth();
  // Leaving the credentials in the address would store them again on the reload.
  if (credentialsInAddress) actions.replaceAddress('/dashboard');
  if (storedUser(accountKeys.githubUser) === null) {
    return { kind: 'redirect', location: '/login' };
  }
  actions.reload();
  return { kind: 'reload' };
}

function readAccounts(): StoredAccounts {
  return {
    githubUser: storedUser(accountKeys.githubUser),
    githubAccessToken: storedText(accountKeys.githubAccessToken),
    gitlabUser: storedUser(accountKeys.gitlabUser),
    gitlabAccessToken: storedText(accountKeys.gitlabAccessToken),
    gitlabPat: storedText(accountKeys.gitlabPat),
    gitlabUrl: storedText(accountKeys.gitlabUrl),
  };
}

/**
 * Rebuilds the session from storage and from credentials handed over in the address,
 * fetching missing user records and renewing an expired GitLab token on the way, and
 * decides where the page goes.
 */
export async function decideSession(url: URL, actions: PageActions): Promise<SessionOutcome> {
  if (url.pathname === trayRoute) return { kind: 'tray' };

  const credentialsInAddress = takeCredentialsFromAddress(url);

  const gitlabOAuthStored =
    storedText(accountKeys.gitlabAccessToken) !== null &&
    storedText(accountKeys.gitlabRefreshToken) !== null &&
    storedText(accountKeys.gitlabExpiresIn) !== null;
  if (gitlabOAuthStored) {
    try {
      await refreshGitlabToken();
    } catch (error) {
      // A passing failure keeps the credentials: the next GitLab request tries again.
      if (isRefreshRefused(error)) return leaveGitlab(credentialsInAddress, actions);
    }
  }

  if (credentialsInAddress) actions.replaceAddress('/dashboard');

  await fetchMissingGithubUser(storedText(accountKeys.githubAccessToken));
  await fetchMissingGitlabUser(
    storedText(accountKeys.gitlabAccessToken) ?? storedText(accountKeys.gitlabPat),
  );

  const session = buildSession(readAccounts());
  if (session === null && protectedRoutes.includes(url.pathname)) {
    return { kind: 'redirect', location: '/login' };
  }
  if (session !== null && signedOutRoutes.includes(url.pathname)) {
    return { kind: 'redirect', location: '/dashboard' };
  }
  return { kind: 'session', session };
}

/**
 * The root layout's load: page data `{ session }`, nothing for the tray, or a 302
 * redirect. While the document reloads it never settles, so nothing else is shown.
 */
export async function loadSession(
  url: URL,
  actions: PageActions,
): Promise<{ session: Session } | undefined> {
  const outcome = await decideSession(url, actions);
  if (outcome.kind === 'tray') return undefined;
  if (outcome.kind === 'redirect') redirect(302, outcome.location);
  if (outcome.kind === 'reload') return new Promise(() => {});
  setCurrentSession(outcome.session);
  return { session: outcome.session };
}
