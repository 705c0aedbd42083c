// How the builder reads one event: its kind, the issue or merge request it concerns and
// whether it can ever become an item.
import type { NotificationItem } from '$engine/types';
import type { GitlabEvent, ProjectEvent } from './gitlabTypes';

const noteTargetTypes: ReadonlySet<string> = new Set(['Note', 'DiffNote', 'DiscussionNote']);
const pushActions: ReadonlySet<string> = new Set(['pushed to', 'pushed new']);
const actionsWithoutItem: ReadonlySet<string> = new Set([
  'created',
  'deleted',
  'joined',
  'updated',
]);

export function isNoteEvent(event: GitlabEvent): boolean {
  return event.target_type !== null && noteTargetTypes.has(event.target_type);
}

export function isPushEvent(event: GitlabEvent): boolean {
  return pushActions.has(event.action_name);
}

/** Milestones, tag pushes and membership or wiki events never become items. */
export function neverAnItem(event: GitlabEvent): boolean {
  return (
    event.target_type === 'Milestone' ||
    actionsWithoutItem.has(event.action_name) ||
    event.push_data?.ref_type === 'tag'
  );
}

/** The GitLab id of the issue or merge request an event concerns; notes name their noteable. */
export function eventTargetId(event: GitlabEvent): number | undefined {
  const id = isNoteEvent(event) ? event.note?.noteable_id : event.target_id;
  return id ?? undefined;
}

/** The iid of the issue or merge request an event names, if it names one. */
export function eventTargetIid(event: GitlabEvent): number | undefined {
  const iid = isNoteEvent(event) ? event.note?.noteable_iid : event.target_iid;
  return iid ?? undefined;
}

export function pushedRef(event: GitlabEvent): string | undefined {
  return isPushEvent(event) ? (event.push_data?.ref ?? undefined) : undefined;
}

/** The API collection of the event's issue or merge request. */
export function targetCollection(event: GitlabEvent): 'issues' | 'merge_requests' {
  const noteOnIssue = isNoteEvent(event) && event.note?.noteable_type === 'Issue';
  return noteOnIssue || event.target_type === 'Issue' ? 'issues' : 'merge_requests';
}

/** The API path of the issue or merge request an event names, if it names one. */
export function targetPath(event: ProjectEvent): string | undefined {
  const iid = eventTargetIid(event);
  if (iid === undefined) return undefined;
  return `projects/${event.repository.encoded}/${targetCollection(event)}/${iid}`;
}

/** The API path of the notes of the issue or merge request an event names. */
export function notesPath(event: ProjectEvent): string | undefined {
  const target = targetPath(event);
  return target === undefined ? undefined : `${target}/notes`;
}

/**
 * The item id of the issue or merge request an event concerns. Issues and merge requests
 * are numbered apart (a self-hosted instance starts both at 1), so merge requests get a
 * prefix; issues keep the plain id that items have always had.
 */
export function gitlabItemId(event: GitlabEvent): string | undefined {
  const id = eventTargetId(event);
  if (id === undefined) return undefined;
  return targetCollection(event) === 'merge_requests' ? `mr-${id}` : String(id);
}

/** The id items of merge requests had before they got their prefix. */
export function unprefixedItemId(event: GitlabEvent): string | undefined {
  const id = eventTargetId(event);
  return id === undefined ? undefined : String(id);
}

function newestOfProject(
  projectId: number,
  items: readonly NotificationItem[],
): NotificationItem | undefined {
  let newest: NotificationItem | undefined;
  for (const item of items) {
    if (item.repository.id !== projectId) continue;
    if (newest === undefined || Date.parse(item.time) > Date.parse(newest.time)) newest = item;
  }
  return newest;
}

function itemOfEvent(
  event: ProjectEvent,
  items: readonly NotificationItem[],
): NotificationItem | undefined {
  const itemId = gitlabItemId(event);
  if (itemId !== undefined) return items.find((item) => item.id === itemId);
  // No item carries the pushed branch, so a push is measured against the newest activity
  // already shown for its project.
  if (isPushEvent(event)) return newestOfProject(event.repository.id, items);
  return items.find((item) => item.id === String(event.id));
}

/** On later syncs only events after their item's time take part. */
export function newerThanItsItem(event: ProjectEvent, items: readonly NotificationItem[]): boolean {
  const item = itemOfEvent(event, items);
  // An item time that does not parse counts as older than any event.
  return item === undefined || !(Date.parse(event.created_at) <= Date.parse(item.time));
}
