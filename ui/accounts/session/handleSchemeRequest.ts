import { storage } from '$engine/storage';
import { accountKeys } from './accountKeys';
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
 * Stores the credentials a deep link carries, complete groups only, then lets the
 * session load pick them up: a reload when the other provider is already signed in
 * (so both stay in the session), else a navigation to "/dashboard".
 */
export async function handleSchemeRequest(link: string, actions: PageActions): Promise<void> {
  const credentials = readDeepLink(link);
  const { githubAccessToken, gitlabAccessToken, gitlabRefreshToken, gitlabExpiresIn } = credentials;
  const { gitlabUrl, gitlabPat } = credentials;

  if (githubAccessToken) storage.set(accountKeys.githubAccessToken, githubAccessToken);
  if (gitlabAccessToken && gitlabRefreshToken && gitlabExpiresIn) {
    storage.set(accountKeys.gitlabAccessToken, gitlabAccessToken);
    storage.set(accountKeys.gitlabRefreshToken, gitlabRefreshToken);
    storage.set(accountKeys.gitlabExpiresIn, gitlabExpiresIn);
  }
  if (gitlabUrl && gitlabPat && isWebAddress(gitlabUrl)) {
    storage.set(accountKeys.gitlabUrl, gitlabUrl);
    storage.set(accountKeys.gitlabPat, gitlabPat);
  }

  const githubCame = githubAccessToken !== null;
  const gitlabCame = gitlabAccessToken !== null || gitlabPat !== null;
  if (
    (githubCame && storage.has(accountKeys.gitlabUser)) ||
    (gitlabCame && storage.has(accountKeys.githubUser))
  ) {
    actions.reload();
  } else {
    await actions.navigate('/dashboard');
  }
}
