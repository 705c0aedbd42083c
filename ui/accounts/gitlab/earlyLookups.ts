import { namesItemAction } from './buildGitlabNotification';
import { notesPath, pushedRef, targetCollection, targetPath } from './gitlabEvents';
import type { ProjectEvent } from './gitlabTypes';
import { bucketEvents, newestFirst } from './groupGitlabEvents';

const parses = (event: ProjectEvent) => !Number.isNaN(Date.parse(event.created_at));

/**
 * Whether the group's newest event is certain before its target is read. Only a merge
 * request's group takes pushes, and only pushes of a branch listed after the group's first
 * event; one of those that is not strictly older would become the group's newest event.
 */
function newestIsCertain(
  events: readonly ProjectEvent[],
  bucket: { events: readonly ProjectEvent[] },
  newest: ProjectEvent,
): boolean {
  if (!bucket.events.every(parses)) return false;
  const first = bucket.events[0];
  if (!first || targetCollection(first) !== 'merge_requests') return true;
  const newestTime = Date.parse(newest.created_at);
  return events
    .slice(events.indexOf(first) + 1)
    .every((event) => pushedRef(event) === undefined || Date.parse(event.created_at) < newestTime);
}

/**
 * The lookups one project's events already name, before any target is read: the issue or
 * merge request of each group, and its notes where the group's newest event is certain.
 */
export function earlyLookupPaths(events: readonly ProjectEvent[]): string[] {
  const paths: string[] = [];
  for (const bucket of bucketEvents(events)) {
    const first = bucket.events[0];
    const target = first && bucket.itemId !== undefined ? targetPath(first) : undefined;
    if (target === undefined) continue;
    paths.push(target);
    const newest = [...bucket.events].sort(newestFirst)[0];
    if (!newest || !namesItemAction(newest) || !newestIsCertain(events, bucket, newest)) continue;
    const notes = notesPath(newest);
    if (notes !== undefined) paths.push(notes);
  }
  return paths;
}
