import type { AccountUser } from '$engine/types';
import { storage } from '$engine/storage';
import { isNonEmptyString, isRecord } from '$engine/validate/guards';
import type { AccountKey } from './accountKeys';

interface ProviderUser {
  name?: unknown;
  login?: unknown;
  username?: unknown;
  avatar_url?: unknown;
}

function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

/** GitHub's "user" answer as a user record, or null when it names nobody. */
export function githubAccountUser(answer: unknown): AccountUser | null {
  const user = (answer ?? {}) as ProviderUser;
  const login = text(user.login);
  if (!login) return null;
  return { name: text(user.name), login, avatar: text(user.avatar_url) ?? '' };
}

/** GitLab's "user" answer as a user record, or null when it names nobody. */
export function gitlabAccountUser(answer: unknown): AccountUser | null {
  const user = (answer ?? {}) as ProviderUser;
  const login = text(user.username);
  if (!login) return null;
  return { name: text(user.name), login, avatar: text(user.avatar_url) ?? '' };
}

/** A stored user record: a login is required, a malformed name or avatar reads as none. */
export function readAccountUser(value: unknown): AccountUser | null {
  if (!isRecord(value) || !isNonEmptyString(value.login)) return null;
  return { name: text(value.name), login: value.login, avatar: text(value.avatar) ?? '' };
}

/** A stored user record, or null when nothing usable is stored. */
export function storedUser(key: AccountKey): AccountUser | null {
  return readAccountUser(storage.get(key));
}
