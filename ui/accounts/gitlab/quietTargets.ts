// Issues and merge requests whose events made no item (their newest action never makes one, or
// GitLab does not find them): their target is not looked up again until a newer event comes,
// as for targets with items. A lookup that failed otherwise is tried again at the next sync.
import { gitlabItemId } from './gitlabEvents';
import type { EventGroup, ProjectEvent } from './gitlabTypes';

/** Item id to the time of the newest event that made no item. */
const quiet = new Map<string, number>();

export function isQuietEvent(event: ProjectEvent): boolean {
  const itemId = gitlabItemId(event);
  const since = itemId === undefined ? undefined : quiet.get(itemId);
  return since !== undefined && Date.parse(event.created_at) <= since;
}

/** A group whose target was read or is gone and that made no item stays quiet until newer events. */
export function rememberQuietGroup(group: EventGroup): void {
  const newest = group.events[0];
  const known = group.target !== undefined || group.targetGone === true;
  if (group.itemId === undefined || !known || !newest) return;
  const time = Date.parse(newest.created_at);
  if (!Number.isNaN(time)) quiet.set(group.itemId, time);
}

/** A first load reads everything again. */
export function forgetQuietTargets(): void {
  quiet.clear();
}
