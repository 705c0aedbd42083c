import {
  buildGithubNotification,
  privateRepositoryMessage,
} from '../github/buildGithubNotification';
import type { ThreadOutcome } from '../github/buildContext';
import type { GithubThread } from '../github/githubTypes';
import { skippedThreads } from '../github/skippedThreads';
import { savedById } from '../savedNotifications';
import { githubNotifications, read } from '../stores';
import type { NotificationItem } from '../types';
import {
  bringsNews,
  keepActionsTakenDuringSync,
  snapshotStatuses,
  type StatusSnapshot,
} from './decisions';
import { changedThreads, fetchThreadList, forgetThreadList } from './githubThreads';
import { halfStates } from './halfState';
import { buildThreads, type BuiltThread } from './threadBuilds';
import { applyStatusRules, isMuted, mergeBuilt } from './statusRules';
import { failureMessage, isPrivateRepositoryRefusal } from './syncErrors';
import {
  publish,
  savedItemsKeys,
  storedItems,
  type HalfResult,
  type SyncInputs,
  type SyncRun,
} from './syncInputs';

function threadFailure(thread: GithubThread, outcome: ThreadOutcome): string | undefined {
  if (outcome.kind !== 'failed') return undefined;
  if (outcome.subjectRequest && isPrivateRepositoryRefusal(outcome.error)) {
    return privateRepositoryMessage(thread.repository.full_name);
  }
  return failureMessage('GitHub', outcome.error);
}

interface Merge {
  built: NotificationItem[];
  failedIds: ReadonlySet<string>;
  rebuild: boolean;
  before: StatusSnapshot;
}

/**
 * The new store: a rebuild replaces what was shown, except the items whose threads failed,
 * which stay as they were until they load; otherwise the built items go first, then the
 * earlier items they did not replace.
 */
function mergeIntoStore({ built, failedIds, rebuild, before }: Merge): void {
  if (!rebuild && built.length === 0) return;
  githubNotifications.update((previous) => {
    const kept = keepActionsTakenDuringSync(built, before, previous);
    if (!rebuild) return mergeBuilt(kept, previous);
    const builtIds = new Set(kept.map((item) => item.id));
    const waiting = previous.filter((item) => failedIds.has(item.id) && !builtIds.has(item.id));
    return [...kept, ...waiting];
  });
}

/**
 * The GitHub half of a sync: rebuilds the new and changed threads (none when the list is
 * unchanged), merges them into `githubNotifications` and gives the candidates for a native
 * notification. One thread that fails keeps what it had and is tried again next time; the
 * others are merged. A failing thread list leaves the store as it was.
 */
export async function fetchGithubItems(run: SyncRun, inputs: SyncInputs): Promise<HalfResult> {
  const github = inputs.github;
  if (!github) {
    forgetThreadList();
    return { candidates: [] };
  }
  const state = halfStates.github;
  const stored = storedItems(savedItemsKeys.github);
  const current = read(githubNotifications);
  const rebuild = state.rebuild || current.length === 0;
  const before = snapshotStatuses(current);

  // Each page's threads are built as soon as that page is read; the outcomes are taken in
  // the list's order once the whole list has come.
  const shown = new Map(rebuild ? [] : current.map((item) => [item.id, item]));
  const saved = savedById(stored);
  const pageBuilds: Promise<BuiltThread[]>[] = [];
  const buildPage = (threads: GithubThread[], index: number) => {
    const toBuild = rebuild
      ? threads
      : changedThreads(threads, current, skippedThreads, state.retry);
    pageBuilds[index] = buildThreads(toBuild, (thread) =>
      buildGithubNotification(thread, {
        saved: saved.get(thread.id),
        shown: shown.get(thread.id),
        inputs: github,
      }),
    );
  };
  try {
    await fetchThreadList(inputs.settings.notificationNumber, !rebuild, buildPage);
  } catch (error) {
    if (run.isCurrent()) console.error(error);
    return { candidates: [], failure: failureMessage('GitHub', error) };
  }
  const builtThreads = (await Promise.all(pageBuilds)).flat();
  if (!run.isCurrent()) return { candidates: [] };

  const items: NotificationItem[] = [];
  const failedIds = new Set<string>();
  let failure: string | undefined;
  for (const { thread, outcome } of builtThreads) {
    if (outcome.kind === 'item') items.push(outcome.item);
    if (outcome.kind === 'nothing-new') skippedThreads.set(thread.id, thread.updated_at);
    if (outcome.kind === 'failed') {
      failedIds.add(thread.id);
      console.error(outcome.error);
      failure ??= threadFailure(thread, outcome);
    }
  }
  state.retry = failedIds;
  state.rebuild = false;

  const built = applyStatusRules(items, saved, inputs.muteLists, inputs.settings.markClosedAsDone);
  publish(run, () => mergeIntoStore({ built, failedIds, rebuild, before }));
  const candidates = rebuild
    ? []
    : built.filter((item) => !isMuted(item, inputs.muteLists) && bringsNews(item, saved));
  return failure === undefined ? { candidates } : { candidates, failure };
}
