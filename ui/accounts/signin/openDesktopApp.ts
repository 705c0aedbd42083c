/** Credentials to hand to the desktop app; each group travels only when complete. */
export interface DesktopHandOver {
  githubAccessToken?: string | null;
  gitlabAccessToken?: string | null;
  gitlabRefreshToken?: string | null;
  gitlabExpiresIn?: string | null;
  gitlabUrl?: string | null;
  gitlabPat?: string | null;
}

export const deepLinkScheme = 'notewell://';

/**
 * The "notewell://" link carrying the given credentials, form-encoded so that no value can
 * add keys of its own.
 */
export function desktopLink(handOver: DesktopHandOver): string {
  const query = new URLSearchParams();
  const { githubAccessToken, gitlabAccessToken, gitlabRefreshToken, gitlabExpiresIn } = handOver;
  const { gitlabUrl, gitlabPat } = handOver;
  if (githubAccessToken) query.append('github_access_token', githubAccessToken);
  if (gitlabAccessToken && gitlabRefreshToken && gitlabExpiresIn) {
    query.append('gitlab_access_token', gitlabAccessToken);
    query.append('gitlab_refresh_token', gitlabRefreshToken);
    query.append('gitlab_expires_in', gitlabExpiresIn);
  }
  if (gitlabUrl && gitlabPat) {
    query.append('gitlab_url', gitlabUrl);
    query.append('gitlab_pat', gitlabPat);
  }
  return deepLinkScheme + query.toString();
}

/** Whether a page address is the website's return from a sign-in: it carries a token. */
export function cameFromSignIn(url: URL): boolean {
  return ['github_access_token', 'gitlab_access_token'].some((key) => url.searchParams.get(key));
}

/** True when the hand-over holds at least one complete group worth sending. */
export function hasHandOver(handOver: DesktopHandOver): boolean {
  return desktopLink(handOver) !== deepLinkScheme;
}

/**
 * Sends this window to the desktop app's link. Whether an app takes it is not observed:
 * without one the browser stays where it is.
 */
export function openDesktopApp(
  handOver: DesktopHandOver,
  go: (link: string) => void = (link) => window.location.assign(link),
): void {
  go(desktopLink(handOver));
}
