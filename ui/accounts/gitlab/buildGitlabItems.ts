import type { NotificationItem, RepositoryRef, SavedNotification } from '$engine/types';
import { buildGitlabNotification, type GitlabItemContext } from './buildGitlabNotification';
import { earlyLookupPaths } from './earlyLookups';
import { earlyRequests, type EarlyRequests } from './earlyRequests';
import { fetchGitlab } from './fetchGitlab';
import { neverAnItem, newerThanItsItem } from './gitlabEvents';
import { loadGitlabLabels } from './gitlabLabels';
import type { ProjectEvent } from './gitlabTypes';
import { groupGitlabEvents } from './groupGitlabEvents';
import { forgetQuietTargets, isQuietEvent, rememberQuietGroup } from './quietTargets';
import { readEvents } from './readGitlabAnswers';

export interface GitlabBuildInput extends GitlabItemContext {
  /** The watched projects, in the order of the settings. */
  projects: readonly RepositoryRef[];
  stored: readonly SavedNotification[];
  /** True while `gitlabNotifications` is empty: every event takes part. */
  firstLoad: boolean;
  /** The current `gitlabNotifications`. */
  current: readonly NotificationItem[];
}

export interface GitlabBuildResult {
  /** The built items, in group order. */
  items: NotificationItem[];
  /**
   * The errors of what could not be read or built, as thrown (a ProviderError for a failed
   * request, a GitlabRefreshError for a failed token refresh): a project whose labels failed
   * keeps the labels it had, a project whose events failed gives no items in this sync, and a
   * group whose target is in an unknown state or whose notes failed gives no item.
   */
  failures: unknown[];
}

async function projectEvents(project: RepositoryRef): Promise<ProjectEvent[]> {
  const answer = await fetchGitlab(`projects/${project.encoded}/events?per_page=50`);
  return readEvents(answer).map((event) => ({ ...event, repository: project }));
}

/**
 * The events of every project that take part in this sync, in project order. Each project's
 * lookups are asked for as soon as its own events are in, while the other projects' events
 * and the labels are still on their way.
 */
async function eventsOfEveryProject(
  projects: readonly RepositoryRef[],
  takesPart: (event: ProjectEvent) => boolean,
  early: EarlyRequests,
  failures: unknown[],
): Promise<ProjectEvent[]> {
  const answers = await Promise.allSettled(
    projects.map(async (project) => {
      const events = (await projectEvents(project)).filter(takesPart);
      for (const path of earlyLookupPaths(events)) early.start(path);
      return events;
    }),
  );
  return answers.flatMap((answer) => {
    if (answer.status === 'fulfilled') return answer.value;
    failures.push(answer.reason);
    return [];
  });
}

/**
 * The GitLab half of a sync: the latest events of every watched project, grouped by issue,
 * merge request or pushed branch, one item per group, in group order. Never rejects: what
 * cannot be read or built is left out and told in `failures`.
 */
export async function buildGitlabItems(input: GitlabBuildInput): Promise<GitlabBuildResult> {
  const { projects, stored, firstLoad, current, ...context } = input;
  if (firstLoad) forgetQuietTargets();
  // The labels are needed only once the items are built: the events and lookups go meanwhile.
  const labelsLoaded = firstLoad ? loadGitlabLabels(projects) : Promise.resolve([]);
  // On later syncs a target with nothing newer than its item (or its last event that made
  // none) keeps what it has, without a lookup.
  const takesPart = (event: ProjectEvent) =>
    !neverAnItem(event) &&
    (firstLoad || (newerThanItsItem(event, current) && !isQuietEvent(event)));
  const early = earlyRequests();
  const eventFailures: unknown[] = [];
  const events = await eventsOfEveryProject(projects, takesPart, early, eventFailures);
  const groups = await groupGitlabEvents(events, early.fetch);
  const failures: unknown[] = [...(await labelsLoaded), ...eventFailures];
  const built = await Promise.allSettled(
    groups.map((group) => buildGitlabNotification(group, stored, context, early.fetch)),
  );
  const items: NotificationItem[] = [];
  built.forEach((outcome, index) => {
    if (outcome.status === 'rejected') failures.push(outcome.reason);
    else if (outcome.value) items.push(outcome.value);
    else rememberQuietGroup(groups[index]!);
  });
  return { items, failures };
}
