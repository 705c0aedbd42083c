import type { AccountUser } from '$engine/types';

/** One provider's credential handed over by a deep link or a page address. */
export type Arrival =
  | { provider: 'github'; token: string }
  | {
      provider: 'gitlab';
      kind: 'oauth';
      accessToken: string | null;
      refreshToken: string | null;
      expiresIn: string | null;
    }
  | { provider: 'gitlab'; kind: 'pat'; url: string; pat: string };

/** What is stored now for the accounts, as far as an arrival cares. */
export interface StoredCredentials {
  githubUser: AccountUser | null;
  githubAccessToken: string | null;
  gitlabUser: AccountUser | null;
  gitlabAccessToken: string | null;
  gitlabRefreshToken: string | null;
  gitlabExpiresIn: string | null;
  gitlabUrl: string | null;
  gitlabPat: string | null;
}

/**
 * unchanged: it is what is stored already; store: a first sign-in, taken without a
 * question; ask: it would replace a signed-in account or move GitLab to another instance,
 * so the user sees the account first.
 */
export type ArrivalDecision = 'unchanged' | 'store' | 'ask';

function sameInstance(a: string, b: string): boolean {
  return a.replace(/\/+$/, '').toLowerCase() === b.replace(/\/+$/, '').toLowerCase();
}

function unchangedOrEqual(value: string | null, stored: string | null): boolean {
  return value === null || value === stored;
}

export function decideArrival(
  arrival: Arrival,
  stored: StoredCredentials,
  defaultGitlabUrl: string,
): ArrivalDecision {
  if (arrival.provider === 'github') {
    if (arrival.token === stored.githubAccessToken) return 'unchanged';
    return stored.githubUser !== null ? 'ask' : 'store';
  }
  const instance = arrival.kind === 'pat' ? arrival.url : defaultGitlabUrl;
  const unchanged =
    arrival.kind === 'pat'
      ? arrival.pat === stored.gitlabPat &&
        stored.gitlabUrl !== null &&
        sameInstance(arrival.url, stored.gitlabUrl)
      : arrival.accessToken === stored.gitlabAccessToken &&
        unchangedOrEqual(arrival.refreshToken, stored.gitlabRefreshToken) &&
        unchangedOrEqual(arrival.expiresIn, stored.gitlabExpiresIn);
  if (unchanged) return 'unchanged';
  if (stored.gitlabUser !== null) return 'ask';
  if (stored.gitlabUrl !== null && !sameInstance(instance, stored.gitlabUrl)) return 'ask';
  return 'store';
}

/** The instance a GitLab arrival's account lives on; null for GitHub. */
export function arrivalInstance(arrival: Arrival, defaultGitlabUrl: string): string | null {
  if (arrival.provider === 'github') return null;
  return (arrival.kind === 'pat' ? arrival.url : defaultGitlabUrl).replace(/\/+$/, '');
}

/**
 * A credential for the account already signed in (same login, same instance) replaces
 * nobody, so it needs no question.
 */
export function isSameAccount(
  arrival: Arrival,
  account: AccountUser,
  stored: StoredCredentials,
  defaultGitlabUrl: string,
): boolean {
  if (arrival.provider === 'github') return stored.githubUser?.login === account.login;
  const storedInstance = stored.gitlabUrl ?? defaultGitlabUrl;
  const instance = arrivalInstance(arrival, defaultGitlabUrl) ?? '';
  return stored.gitlabUser?.login === account.login && sameInstance(instance, storedInstance);
}
