import { storage } from '$engine/storage';
import { accountKeys } from './accountKeys';
import { confirmArrivals, takeArrivals } from './accountArrivals';
import type { Arrival } from './credentialArrival';
import type { PageActions } from './pageActions';

const deepLinkPrefix = 'notewell://';

export interface DeepLinkCredentials {
  githubAccessToken: string | null;
  gitlabAccessToken: string | null;
  gitlabRefreshToken: string | null;
  gitlabExpiresIn: string | null;
  gitlabUrl: string | null;
  gitlabPat: string | null;
}

/** A deep link may arrive with a "/" appended to its last value. */
function handOverValue(query: URLSearchParams, key: string): string | null {
  const value = query.get(key)?.replace(/\/$/, '');
  return value ? value : null;
}

/** The hand-over values of a "notewell://" link; other keys are ignored. */
export function readDeepLink(link: string): DeepLinkCredentials {
  const query = new URLSearchParams(link.replace(deepLinkPrefix, ''));
  return {
    githubAccessToken: handOverValue(query, 'github_access_token'),
    gitlabAccessToken: handOverValue(query, 'gitlab_access_token'),
    gitlabRefreshToken: handOverValue(query, 'gitlab_refresh_token'),
    gitlabExpiresIn: handOverValue(query, 'gitlab_expires_in'),
    gitlabUrl: handOverValue(query, 'gitlab_url'),
    gitlabPat: handOverValue(query, 'gitlab_pat'),
  };
}

/** The instance address later becomes link targets, so only web addresses are taken. */
function isWebAddress(value: string): boolean {
  return /^https?:\/\/[^/]/i.test(value);
}

/**
 * The credentials of a link, complete groups only. A personal access token wins over an
 * OAuth group in the same link, as it does in every GitLab request.
 */
export function linkArrivals(credentials: DeepLinkCredentials): Arrival[] {
  const { githubAccessToken, gitlabAccessToken, gitlabRefreshToken, gitlabExpiresIn } = credentials;
  const { gitlabUrl, gitlabPat } = credentials;
  const arrivals: Arrival[] = [];
  if (githubAccessToken) arrivals.push({ provider: 'github', token: githubAccessToken });
  if (gitlabUrl && gitlabPat && isWebAddress(gitlabUrl)) {
    arrivals.push({ provider: 'gitlab', kind: 'pat', url: gitlabUrl, pat: gitlabPat });
  } else if (gitlabAccessToken && gitlabRefreshToken && gitlabExpiresIn) {
    arrivals.push({
      provider: 'gitlab',
      kind: 'oauth',
      accessToken: gitlabAccessToken,
      refreshToken: gitlabRefreshToken,
      expiresIn: gitlabExpiresIn,
    });
  }
  return arrivals;
}

/**
 * Takes in the credentials a deep link carries. A first sign-in is stored at once and the
 * session load picks it up: a reload when the other provider is already signed in (so
 * both stay in the session), else a navigation to "/dashboard". A credential that would
 * replace a signed-in account is stored only once the user accepts its account, then the
 * document reloads; when every one is declined nothing changes.
 */
export async function handleSchemeRequest(link: string, actions: PageActions): Promise<void> {
  const credentials = readDeepLink(link);
  const taken = takeArrivals(linkArrivals(credentials));
  if (taken.questions.length > 0) {
    const accepted = await confirmArrivals(taken.questions);
    if (accepted + taken.stored > 0) actions.reload();
    return;
  }

  const githubCame = credentials.githubAccessToken !== null;
  const gitlabCame = credentials.gitlabAccessToken !== null || credentials.gitlabPat !== null;
  if (
    (githubCame && storage.has(accountKeys.gitlabUser)) ||
    (gitlabCame && storage.has(accountKeys.githubUser))
  ) {
    actions.reload();
  } else {
    await actions.navigate('/dashboard');
  }
}
