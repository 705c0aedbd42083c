import { gitlabNotifications, read } from '../stores';
import { savedById } from '../savedNotifications';
import type { NotificationItem, PriorityRule, RepositoryRef, SavedNotification } from '../types';
import { bringsNews, keepActionsTakenDuringSync, snapshotStatuses } from './decisions';
import { halfStates } from './halfState';
import { applyStatusRules, isMuted, mergeBuilt } from './statusRules';
import { failureMessage } from './syncErrors';
import {
  publish,
  savedItemsKeys,
  storedItems,
  type HalfResult,
  type SyncInputs,
  type SyncRun,
} from './syncInputs';

/** What the GitLab builder is asked for at every sync. */
export interface GitlabBuildRequest {
  /** The watched projects, in the order of the settings. */
  projects: readonly RepositoryRef[];
  stored: readonly SavedNotification[];
  /** Every fetched event takes part, and the labels are loaded anew. */
  firstLoad: boolean;
  /** The items on screen, which later events are compared with. */
  current: readonly NotificationItem[];
  /** The signed-in GitLab user's username. */
  me: string | undefined;
  priorityRules: readonly PriorityRule[];
}

/** The built items, and what failed on the way without hiding them. */
export interface GitlabBuildResult {
  items: NotificationItem[];
  /** The errors as thrown. */
  failures: readonly unknown[];
}

// Merge requests were once stored under their plain id, which issues share.
const legacyMergeRequestPrefix = 'mr-';

/** The stored record of an item, also when it was stored under an older id. */
function withLegacyIds(
  stored: readonly SavedNotification[],
  items: readonly NotificationItem[],
): SavedNotification[] {
  const ids = new Set(stored.map((entry) => entry.id));
  const aliases = items.flatMap((item) => {
    if (ids.has(item.id) || !item.id.startsWith(legacyMergeRequestPrefix)) return [];
    const legacy = stored.find(
      (entry) => entry.id === item.id.slice(legacyMergeRequestPrefix.length),
    );
    return legacy ? [{ ...legacy, id: item.id }] : [];
  });
  return [...stored, ...aliases];
}

/** Builds GitLab items; the accounts side provides it when the dashboard starts. */
export type GitlabItemsBuilder = (request: GitlabBuildRequest) => Promise<GitlabBuildResult>;

/**
 * The GitLab half of a sync: builds the items of the watched projects' new events, merges
 * them into `gitlabNotifications` and gives the candidates for a native notification. A
 * rebuild replaces what was shown only once every project and group was read.
 */
export async function fetchGitlabItems(
  run: SyncRun,
  inputs: SyncInputs,
  build: GitlabItemsBuilder,
): Promise<HalfResult> {
  const gitlab = inputs.gitlab;
  if (!gitlab) return { candidates: [] };
  const state = halfStates.gitlab;
  const stored = storedItems(savedItemsKeys.gitlab);
  const current = read(gitlabNotifications);
  const rebuild = state.rebuild || current.length === 0;
  const before = snapshotStatuses(current);

  let result: GitlabBuildResult;
  try {
    result = await build({
      projects: gitlab.projects,
      stored,
      firstLoad: rebuild,
      current: rebuild ? [] : current,
      me: gitlab.me,
      priorityRules: gitlab.priorityRules,
    });
  } catch (error) {
    if (run.isCurrent()) console.error(error);
    return { candidates: [], failure: failureMessage('GitLab', error) };
  }
  if (!run.isCurrent()) return { candidates: [] };

  result.failures.forEach((failure) => console.error(failure));
  const complete = result.failures.length === 0;
  if (complete) state.rebuild = false;
  const saved = savedById(withLegacyIds(stored, result.items));
  const built = applyStatusRules(
    result.items,
    saved,
    inputs.muteLists,
    inputs.settings.markClosedAsDone,
  );
  if (built.length > 0 || (rebuild && complete)) {
    publish(run, () =>
      gitlabNotifications.update((previous) => {
        const kept = keepActionsTakenDuringSync(built, before, previous);
        return rebuild && complete ? kept : mergeBuilt(kept, previous);
      }),
    );
  }

  const onlyInvolved = inputs.settings.gitlabOnlyInvolved;
  const candidates = rebuild
    ? []
    : built.filter(
        (item) =>
          !isMuted(item, inputs.muteLists) &&
          !(onlyInvolved && item.notInvolved) &&
          bringsNews(item, saved),
      );
  const [firstFailure] = result.failures;
  return complete
    ? { candidates }
    : { candidates, failure: failureMessage('GitLab', firstFailure) };
}
