import type { DesktopHandOver } from '$accounts/signin/openDesktopApp';
import type { Session } from '$engine/types';

/** What the banner needs from storage besides the session's access tokens. */
export interface StoredGitlabValues {
  gitlabRefreshToken: string | null;
  gitlabExpiresIn: string | null;
  gitlabUrl: string | null;
  gitlabPat: string | null;
}

/**
 * The credentials the banner offers the desktop app, or null when the session holds no
 * access token: a personal access token alone never leaves the browser from here.
 */
export function bannerHandOver(
  session: Session,
  stored: StoredGitlabValues,
): DesktopHandOver | null {
  const githubAccessToken = session?.githubAccessToken ?? null;
  const gitlabAccessToken = session?.gitlabAccessToken ?? null;
  if (!githubAccessToken && !gitlabAccessToken) return null;
  return { githubAccessToken, gitlabAccessToken, ...stored };
}
