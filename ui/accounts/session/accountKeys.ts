import { storage } from '$engine/storage';

/** Storage keys of the signed-in accounts. */
export const accountKeys = {
  githubUser: 'github-user',
  githubAccessToken: 'github-access-token',
  gitlabUser: 'gitlab-user',
  gitlabAccessToken: 'gitlab-access-token',
  gitlabRefreshToken: 'gitlab-refresh-token',
  gitlabExpiresIn: 'gitlab-expires-in',
  gitlabUrl: 'gitlab-url',
  gitlabPat: 'gitlab-pat',
} as const;

export type AccountKey = (typeof accountKeys)[keyof typeof accountKeys];

/**
 * A stored credential or address as text, or null when absent or empty. Numbers are
 * accepted too: an expiry may have been written without quotes.
 */
export function storedText(key: AccountKey): string | null {
  const value = storage.get(key);
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return typeof value === 'string' && value !== '' ? value : null;
}
