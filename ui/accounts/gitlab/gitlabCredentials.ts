import { storage } from '$engine/storage';
import { storageKeys } from '$engine/storageKeys';

export type GitlabCredentialKey =
  | typeof storageKeys.gitlabAccessToken
  | typeof storageKeys.gitlabRefreshToken
  | typeof storageKeys.gitlabExpiresIn
  | typeof storageKeys.gitlabUrl
  | typeof storageKeys.gitlabPat;

/**
 * A stored GitLab credential or instance address as text, or null when absent, empty or
 * not text. A number is taken as its digits: an expiry may have been stored without quotes.
 */
export function storedCredential(key: GitlabCredentialKey): string | null {
  const value = storage.get(key);
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return typeof value === 'string' && value !== '' ? value : null;
}
