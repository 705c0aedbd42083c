import { namesItemAction } from './buildGitlabNotification';
import { isPushEvent, notesPath, targetPath } from './gitlabEvents';
import type { ProjectEvent } from './gitlabTypes';
import { bucketEvents, newestFirst } from './groupGitlabEvents';

const parses = (event: ProjectEvent) => !Number.isNaN(Date.parse(event.created_at));

/**
 * The lookups one project's events already name, before any target is read: the issue or
 * merge request of each group, and its notes where the group's newest event is certain. A push
 * may still be folded into a merge request's group and become its newest event, so a group
 * with a push of its project that is not strictly older waits for its target as before.
 */
export function earlyLookupPaths(events: readonly ProjectEvent[]): string[] {
  const pushes = events.filter(isPushEvent);
  const paths: string[] = [];
  for (const bucket of bucketEvents(events)) {
    const first = bucket.events[0];
    const target = first && bucket.itemId !== undefined ? targetPath(first) : undefined;
    if (target === undefined) continue;
    paths.push(target);
    if (!bucket.events.every(parses)) continue;
    const newest = [...bucket.events].sort(newestFirst)[0];
    if (!newest || !namesItemAction(newest)) continue;
    const newestTime = Date.parse(newest.created_at);
    if (!pushes.every((push) => Date.parse(push.created_at) < newestTime)) continue;
    const notes = notesPath(newest);
    if (notes !== undefined) paths.push(notes);
  }
  return paths;
}
