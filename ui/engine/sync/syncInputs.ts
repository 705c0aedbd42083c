import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import type { PersonFilter, PriorityRule, RepoFilter, SavedNotification } from '../types';
import type { MuteLists } from './statusRules';

export const syncErrorMessage =
  'An error occurred while fetching notifications. Please try to reload the page or log out and log in again.';

export const savedItemsKeys = {
  github: storageKeys.githubNotifications,
  gitlab: storageKeys.gitlabNotifications,
} as const;

function storedList<T>(key: string): T[] {
  const stored = storage.get<unknown>(key);
  return Array.isArray(stored) ? (stored as T[]) : [];
}

export function storedItems(key: string): SavedNotification[] {
  return storedList<SavedNotification>(key);
}

/** The person and repository lists as stored, which the mute test reads. */
export function storedMuteLists(): MuteLists {
  return {
    persons: storedList<PersonFilter>(storageKeys.watchedPersons),
    repos: storedList<RepoFilter>(storageKeys.watchedRepos),
  };
}

export function storedPriorityRules(): PriorityRule[] {
  return storedList<PriorityRule>(storageKeys.priorities);
}

/** Whether the sync that asks may still write its results; a "refetch" supersedes it. */
export interface SyncRun {
  isCurrent(): boolean;
}
