import { currentSession } from '../session';
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';
import { fetchError, gitlabNotifications, read, settings } from '../stores';
import type { NotificationItem } from '../types';
import { gitlabProject } from './gitlabProjects';
import { applyStatusRules, isMuted, mergeBuilt } from './statusRules';
import {
  savedItemsKeys,
  storedItems,
  storedPriorityRules,
  storedMuteLists,
  syncErrorMessage,
  type SyncRun,
} from './syncInputs';

/**
 * The GitLab half of a sync: builds the items of the watched projects' new events, merges
 * them into `gitlabNotifications` and gives the candidates for a native notification.
 */
export async function fetchGitlabItems(run: SyncRun): Promise<NotificationItem[]> {
  const { gitlabRepos } = read(settings);
  const me = currentSession()?.gitlabUser?.login;
  if (me === undefined || gitlabRepos.length === 0) return [];
  const stored = storedItems(savedItemsKeys.gitlab);
  const muteLists = storedMuteLists();
  const current = read(gitlabNotifications);

  let built: NotificationItem[];
  try {
    const items = await buildGitlabItems({
      projects: gitlabRepos.map(gitlabProject),
      stored,
      firstLoad: current.length === 0,
      current,
      me,
      priorityRules: storedPriorityRules(),
    });
    built = applyStatusRules(items, stored, muteLists, read(settings).markClosedAsDone);
  } catch (error) {
    if (!run.isCurrent()) return [];
    fetchError.set(syncErrorMessage);
    console.error(error);
    built = [];
  }

  if (!run.isCurrent()) return [];
  if (built.length > 0) gitlabNotifications.update((previous) => mergeBuilt(built, previous));
  const onlyInvolved = read(settings).gitlabOnlyInvolved;
  return built.filter((item) => !isMuted(item, muteLists) && !(onlyInvolved && item.notInvolved));
}
