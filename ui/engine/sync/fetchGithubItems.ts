import { currentSession } from '../session';
import { buildGithubNotification } from '../github/buildGithubNotification';
import { skippedThreads } from '../github/skippedThreads';
import { fetchError, githubNotifications, read, settings } from '../stores';
import type { NotificationItem } from '../types';
import { changedThreads, fetchThreadList } from './githubThreads';
import { applyStatusRules, isMuted, mergeBuilt } from './statusRules';
import {
  savedItemsKeys,
  storedItems,
  storedMuteLists,
  syncErrorMessage,
  type SyncRun,
} from './syncInputs';

/**
 * The GitHub half of a sync: rebuilds the new and changed threads, merges them into
 * `githubNotifications` and gives the candidates for a native notification. A failure
 * leaves the store as it was and is reported in `fetchError`.
 */
export async function fetchGithubItems(run: SyncRun): Promise<NotificationItem[]> {
  if (!currentSession()?.githubUser) return [];
  const stored = storedItems(savedItemsKeys.github);
  const muteLists = storedMuteLists();
  const firstLoad = read(githubNotifications).length === 0;

  let built: NotificationItem[];
  try {
    const threads = await fetchThreadList(read(settings).notificationNumber);
    const toBuild = firstLoad
      ? threads
      : changedThreads(threads, read(githubNotifications), skippedThreads);
    if (toBuild.length === 0) return [];
    const items = await Promise.all(
      toBuild.map((thread) => buildGithubNotification(thread, stored, firstLoad)),
    );
    built = applyStatusRules(
      items.filter((item) => item !== undefined),
      stored,
      muteLists,
      read(settings).markClosedAsDone,
    );
  } catch (error) {
    if (!run.isCurrent()) return [];
    fetchError.set(syncErrorMessage);
    console.error(error);
    built = [];
  }

  if (!run.isCurrent()) return [];
  if (built.length > 0) githubNotifications.update((previous) => mergeBuilt(built, previous));
  return built.filter((item) => !isMuted(item, muteLists));
}
