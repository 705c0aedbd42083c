// How the builder reads one event: its kind, the issue or merge request it concerns and
// whether it can ever become an item.
import type { NotificationItem } from '$engine/types';
import type { GitlabEvent } from './gitlabTypes';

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

/** The id of the issue or merge request an event concerns; notes name it as their noteable. */
export function eventTargetId(event: GitlabEvent): number | undefined {
  const id = isNoteEvent(event) ? event.note?.noteable_id : event.target_id;
  return id ? id : undefined;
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

function itemOfEvent(
  event: GitlabEvent,
  items: readonly NotificationItem[],
): NotificationItem | undefined {
  const byId = (id: string) => items.find((item) => item.id === id);
  if (isNoteEvent(event)) return byId(String(event.note?.noteable_id));
  if (event.target_id) return byId(String(event.target_id));
  // No item carries the pushed branch, so a push is measured against the list's first item.
  if (isPushEvent(event)) return items[0];
  return byId(String(event.id));
}

/** On later syncs only events after their item's time take part. */
export function newerThanItsItem(event: GitlabEvent, items: readonly NotificationItem[]): boolean {
  const item = itemOfEvent(event, items);
  return item === undefined || Date.parse(event.created_at) > Date.parse(item.time);
}
