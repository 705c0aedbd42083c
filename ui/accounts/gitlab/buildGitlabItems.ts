import type { NotificationItem, RepositoryRef, SavedNotification } from '$engine/types';
import { buildGitlabNotification, type GitlabItemContext } from './buildGitlabNotification';
import { fetchGitlab } from './fetchGitlab';
import { neverAnItem, newerThanItsItem } from './gitlabEvents';
import { loadGitlabLabels } from './gitlabLabels';
import type { GitlabEvent, ProjectEvent } from './gitlabTypes';
import { groupGitlabEvents } from './groupGitlabEvents';

export interface GitlabBuildInput extends GitlabItemContext {
  /** The watched projects, in the order of the settings. */
  projects: readonly RepositoryRef[];
  stored: readonly SavedNotification[];
  /** True while `gitlabNotifications` is empty: every event takes part. */
  firstLoad: boolean;
  /** The current `gitlabNotifications`. */
  current: readonly NotificationItem[];
}

async function projectEvents(project: RepositoryRef): Promise<ProjectEvent[]> {
  const events = await fetchGitlab<GitlabEvent[]>(`projects/${project.encoded}/events?per_page=50`);
  return (events ?? []).map((event) => ({ ...event, repository: project }));
}

/**
 * The GitLab half of a sync: the latest events of every watched project, grouped by issue,
 * merge request or pushed branch, one item per group, in group order. A failing labels,
 * events or notes request, or a target in an unknown state, rejects.
 */
export async function buildGitlabItems(input: GitlabBuildInput): Promise<NotificationItem[]> {
  const { projects, stored, firstLoad, current, ...context } = input;
  if (firstLoad) await loadGitlabLabels(projects);
  const events = (await Promise.all(projects.map(projectEvents)))
    .flat()
    .filter((event) => !neverAnItem(event))
    .filter((event) => firstLoad || newerThanItsItem(event, current));
  const groups = await groupGitlabEvents(events);
  const items = await Promise.all(
    groups.map((group) => buildGitlabNotification(group, stored, context)),
  );
  return items.filter((item) => item !== undefined);
}
