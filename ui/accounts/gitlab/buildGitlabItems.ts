import type { NotificationItem, RepositoryRef, SavedNotification } from '$engine/types';
import { buildGitlabNotification, type GitlabItemContext } from './buildGitlabNotification';
import { fetchGitlab } from './fetchGitlab';
import { neverAnItem, newerThanItsItem } from './gitlabEvents';
import { loadGitlabLabels } from './gitlabLabels';
import type { ProjectEvent } from './gitlabTypes';
import { groupGitlabEvents } from './groupGitlabEvents';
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

/** Something the GitLab half could not read or build; the rest was built without it. */
export interface GitlabBuildFailure {
  /**
   * "labels": the project keeps the labels it had; "events": the project gives no items in
   * this sync; "item": one group gave no item (a target in an unknown state, unreadable notes).
   */
  stage: 'labels' | 'events' | 'item';
  project: RepositoryRef;
  /** The item that could not be built (stage "item"). */
  itemId?: string;
  error: unknown;
}

export interface GitlabBuildResult {
  /** The built items, in group order. */
  items: NotificationItem[];
  failures: GitlabBuildFailure[];
}

async function projectEvents(project: RepositoryRef): Promise<ProjectEvent[]> {
  const answer = await fetchGitlab(`projects/${project.encoded}/events?per_page=50`);
  return readEvents(answer).map((event) => ({ ...event, repository: project }));
}

async function eventsOfEveryProject(
  projects: readonly RepositoryRef[],
  failures: GitlabBuildFailure[],
): Promise<ProjectEvent[]> {
  const answers = await Promise.allSettled(projects.map(projectEvents));
  return answers.flatMap((answer, index) => {
    if (answer.status === 'fulfilled') return answer.value;
    const project = projects[index];
    if (project) failures.push({ stage: 'events', project, error: answer.reason });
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
  const failures: GitlabBuildFailure[] = [];
  if (firstLoad) {
    for (const { project, error } of await loadGitlabLabels(projects)) {
      failures.push({ stage: 'labels', project, error });
    }
  }
  const events = (await eventsOfEveryProject(projects, failures))
    .filter((event) => !neverAnItem(event))
    .filter((event) => firstLoad || newerThanItsItem(event, current));
  const groups = await groupGitlabEvents(events);
  const built = await Promise.allSettled(
    groups.map((group) => buildGitlabNotification(group, stored, context)),
  );
  const items: NotificationItem[] = [];
  built.forEach((outcome, index) => {
    const newest = groups[index]?.events[0];
    if (outcome.status === 'fulfilled') {
      if (outcome.value) items.push(outcome.value);
    } else if (newest) {
      failures.push({
        stage: 'item',
        project: newest.repository,
        itemId: groups[index]?.itemId ?? String(newest.id),
        error: outcome.reason,
      });
    }
  });
  return { items, failures };
}
