import { redirect } from '@sveltejs/kit';
import { fetchGithub } from '$engine/fetchGithub';
import { storage } from '$engine/storage';
import type { Session } from '$engine/types';
import { fetchGitlab } from '../gitlab/fetchGitlab';
import { isRefreshRefused, refreshGitlabToken } from '../gitlab/refreshGitlabToken';
import { sendWithoutWaiting } from '$engine/sendWithoutWaiting';
import { confirmArrivals, takeArrivals } from './accountArrivals';
import { accountKeys, storedText } from './accountKeys';
import { githubAccountUser, gitlabAccountUser, storedUser } from './accountUser';
import { buildSession, type StoredAccounts } from './buildSession';
import type { Arrival } from './credentialArrival';
import { setCurrentSession } from '$engine/session';
import type { AppPath, PageActions } from './pageActions';
import { protectedRoutes, signedOutRoutes, trayRoute } from './routes';

export type SessionOutcome =
  | { kind: 'tray' }
  | { kind: 'session'; session: Session }
  | { kind: 'redirect'; location: AppPath }
  | { kind: 'reload' };

function queryValue(url: URL, key: string): string | null {
  const value = url.searchParams.get(key);
  return value ? value : null;
}

/** The credentials a page address hands over; the GitLab group may be partial. */
export function addressArrivals(url: URL): Arrival[] {
  const arrivals: Arrival[] = [];
  const githubToken = queryValue(url, 'github_access_token');
  if (githubToken) arrivals.push({ provider: 'github', token: githubToken });
  const accessToken = queryValue(url, 'gitlab_access_token');
  const refreshToken = queryValue(url, 'gitlab_refresh_token');
  const expiresIn = queryValue(url, 'gitlab_expires_in');
  if (accessToken || refreshToken || expiresIn) {
    arrivals.push({ provider: 'gitlab', kind: 'oauth', accessToken, refreshToken, expiresIn });
  }
  return arrivals;
}

/**
 * Stores the first sign-ins found in the address; one that would replace a signed-in
 * account waits for the user's answer while the page shows the current session, and the
 * document reloads if it is accepted. True when an access token came in the address.
 */
function takeCredentialsFromAddress(url: URL, actions: PageActions): boolean {
  const taken = takeArrivals(addressArrivals(url));
  if (taken.questions.length > 0) {
    sendWithoutWaiting(async () => {
      if ((await confirmArrivals(taken.questions)) > 0) actions.reload();
    });
  }
  return (
    queryValue(url, 'github_access_token') !== null ||
    queryValue(url, 'gitlab_access_token') !== null
  );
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

  const credentialsInAddress = takeCredentialsFromAddress(url, actions);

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
