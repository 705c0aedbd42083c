import type { AccountUser, Session } from '$engine/types';

export interface StoredAccounts {
  githubUser: AccountUser | null;
  githubAccessToken: string | null;
  gitlabUser: AccountUser | null;
  gitlabAccessToken: string | null;
  gitlabPat: string | null;
  gitlabUrl: string | null;
}

/**
 * Signed in to GitHub with its user and token; to GitLab with its user and either an
 * OAuth token or a personal access token together with its instance. A personal access
 * token never becomes part of the session.
 */
export function buildSession(accounts: StoredAccounts): Session {
  const github = accounts.githubUser !== null && accounts.githubAccessToken !== null;
  const gitlab =
    accounts.gitlabUser !== null &&
    (accounts.gitlabAccessToken !== null ||
      (accounts.gitlabPat !== null && accounts.gitlabUrl !== null));
  if (!github && !gitlab) return null;
  return {
    githubUser: accounts.githubUser,
    githubAccessToken: accounts.githubAccessToken,
    gitlabUser: accounts.gitlabUser,
    gitlabAccessToken: accounts.gitlabAccessToken,
  };
}
