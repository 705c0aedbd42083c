import { storage } from '$engine/storage';
import { storageKeys } from '$engine/storageKeys';

/** Storage keys of the signed-in accounts. */
export const accountKeys = {
  githubUser: storageKeys.githubUser,
  githubAccessToken: storageKeys.githubAccessToken,
  gitlabUser: storageKeys.gitlabUser,
  gitlabAccessToken: storageKeys.gitlabAccessToken,
  gitlabRefreshToken: storageKeys.gitlabRefreshToken,
  gitlabExpiresIn: storageKeys.gitlabExpiresIn,
  gitlabUrl: storageKeys.gitlabUrl,
  gitlabPat: storageKeys.gitlabPat,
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
