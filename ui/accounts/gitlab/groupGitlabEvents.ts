import { isProviderError } from '$engine/providerRequest';
import { fetchGitlab } from './fetchGitlab';
import type { GitlabFetch } from './earlyRequests';
import { gitlabItemId, pushedRef, targetPath } from './gitlabEvents';
import {
  isMergeRequest,
  type EventGroup,
  type GitlabTarget,
  type ProjectEvent,
} from './gitlabTypes';
import { readTarget } from './readGitlabAnswers';

const projectOf = (group: EventGroup) => group.events[0]?.repository.id;

// Branch names repeat across projects, so a pushed branch is only ever matched within the
// project it was pushed to.
function samePushedBranch(group: EventGroup, ref: string, projectId: number): boolean {
  return group.ref === ref && projectOf(group) === projectId;
}

/** Buckets events by their issue or merge request, else by pushed branch, in event order. */
export function bucketEvents(events: readonly ProjectEvent[]): EventGroup[] {
  const groups: EventGroup[] = [];
  for (const event of events) {
    const itemId = gitlabItemId(event);
    const ref = pushedRef(event);
    const joined =
      itemId !== undefined
        ? groups.find((group) => group.itemId === itemId)
        : ref !== undefined
          ? groups.find((group) => samePushedBranch(group, ref, event.repository.id))
          : undefined;
    if (joined) {
      joined.events.push(event);
      continue;
    }
    const group: EventGroup = { events: [event] };
    if (itemId !== undefined) group.itemId = itemId;
    if (ref !== undefined) group.ref = ref;
    groups.push(group);
  }
  return groups;
}

/**
 * The group's issue or merge request; one that cannot be loaded leaves the group without,
 * and one that GitLab does not find is marked gone.
 */
async function loadTarget(
  group: EventGroup,
  fetch: GitlabFetch,
): Promise<GitlabTarget | undefined> {
  const first = group.events[0];
  if (group.itemId === undefined || !first) return undefined;
  const path = targetPath(first);
  if (path === undefined) return undefined;
  try {
    return readTarget(await fetch(path));
  } catch (error) {
    if (isProviderError(error) && error.kind === 'status' && error.status === 404) {
      group.targetGone = true;
    }
    return undefined;
  }
}

/**
 * Folds pushes into the merge request of their branch when that merge request's group came
 * earlier, that is had newer activity; any other push stays a commit of its own.
 */
export function foldPushes(groups: readonly EventGroup[]): EventGroup[] {
  const result: EventGroup[] = [];
  for (const group of groups) {
    if (group.itemId !== undefined) {
      result.push(group);
      continue;
    }
    const { ref } = group;
    const projectId = projectOf(group);
    const mergeRequest =
      ref === undefined
        ? undefined
        : result.find(
            (earlier) =>
              isMergeRequest(earlier.target) &&
              earlier.target?.source_branch === ref &&
              projectOf(earlier) === projectId,
          );
    if (mergeRequest) {
      mergeRequest.events.push(...group.events);
      continue;
    }
    for (const event of group.events) {
      result.push(ref === undefined ? { events: [event] } : { ref, events: [event] });
    }
  }
  return result;
}

/** The order of a group's events once grouped. */
export const newestFirst = (a: ProjectEvent, b: ProjectEvent) =>
  Date.parse(b.created_at) - Date.parse(a.created_at);

/** Groups events, loads each group's issue or merge request, and folds pushes into them. */
export async function groupGitlabEvents(
  events: readonly ProjectEvent[],
  fetch: GitlabFetch = fetchGitlab,
): Promise<EventGroup[]> {
  const buckets = bucketEvents(events);
  const targets = await Promise.all(buckets.map((bucket) => loadTarget(bucket, fetch)));
  buckets.forEach((group, index) => {
    const target = targets[index];
    if (target) group.target = target;
  });
  const groups = events.length >= 2 ? foldPushes(buckets) : buckets;
  for (const group of groups) {
    if (group.events.length > 1) group.events.sort(newestFirst);
  }
  return groups;
}
