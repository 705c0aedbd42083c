import type { PatEntry } from './types';

/** The fields of a GitHub repository record that decide which token reads it. */
export interface RepositoryVisibility {
  private: boolean;
  owner: { login: string };
}

/**
 * The personal access token for requests about a thread's repository: the one configured
 * for the owner of a private repository. Undefined means the OAuth token is used.
 */
export function patForRepository(
  repository: RepositoryVisibility,
  pats: readonly PatEntry[],
): string | undefined {
  if (!repository.private) return undefined;
  return pats.find((entry) => entry.owner === repository.owner.login)?.token;
}
