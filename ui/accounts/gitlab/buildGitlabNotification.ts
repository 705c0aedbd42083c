import { evaluatePriority } from '$engine/priority/evaluatePriority';
import { gitlabPriorityFacts, type GitlabInvolvement } from '$engine/priority/priorityFacts';
import type {
  ItemStatus,
  NotificationItem,
  PreviousActivity,
  PriorityRule,
  SavedNotification,
} from '$engine/types';
import { describeGitlabEvent, gitlabPerson, type EventStory } from './describeGitlabEvent';
import { fetchGitlab } from './fetchGitlab';
import type { GitlabFetch } from './earlyRequests';
import { isPushEvent, notesPath, unprefixedItemId } from './gitlabEvents';
import { resolveGitlabLabels } from './gitlabLabels';
import { gitlabStateIcon, isOpenTarget } from './gitlabStateIcon';
import {
  isMergeRequest,
  type EventGroup,
  type GitlabNote,
  type GitlabTarget,
  type ProjectEvent,
} from './gitlabTypes';
import { readNotes } from './readGitlabAnswers';
import { storedEntry } from './storedEntry';

const itemActions: ReadonlySet<string> = new Set([
  'opened',
  'closed',
  'reopened',
  'accepted',
  'approved',
  'commented on',
]);
const actionsWithoutItem: ReadonlySet<string> = new Set([
  'created',
  'deleted',
  'joined',
  'updated',
]);

// System notes name people without mentioning them.
const systemNotePrefixes = ['assigned to ', 'requested review from '];

function involvement(
  target: GitlabTarget,
  notes: readonly GitlabNote[],
  me: string | undefined,
): GitlabInvolvement {
  if (me === undefined) return { assigned: false, mentioned: false, reviewRequested: false };
  return {
    assigned: target.assignees.some((person) => person.username === me),
    mentioned: notes.some(
      (note) =>
        note.body.includes(`@${me}`) &&
        !systemNotePrefixes.some((prefix) => note.body.startsWith(prefix)),
    ),
    reviewRequested: target.reviewers.some((person) => person.username === me),
  };
}

async function loadNotes(newest: ProjectEvent, fetch: GitlabFetch): Promise<GitlabNote[]> {
  const path = notesPath(newest);
  return path === undefined ? [] : readNotes(await fetch(path));
}

function previousActivity(
  group: EventGroup,
  story: EventStory,
  saved: SavedNotification | undefined,
  me: string | undefined,
): PreviousActivity | undefined {
  const second = group.events[1];
  if (second) return describeGitlabEvent(second, false, me);
  if (saved?.description !== undefined && saved.description !== story.description) {
    return saved.author
      ? { author: saved.author, description: saved.description }
      : { description: saved.description };
  }
  return undefined;
}

/** An issue or merge request event whose action makes an item of its group's newest event. */
export function namesItemAction(event: ProjectEvent): boolean {
  return itemActions.has(event.action_name);
}

function isItemAction(newest: ProjectEvent): boolean {
  if (isPushEvent(newest) || namesItemAction(newest)) return true;
  if (!actionsWithoutItem.has(newest.action_name)) {
    console.log(`Unknown event type: ${newest.action_name}`);
  }
  return false;
}

/**
 * Pinned stays pinned; otherwise new activity makes the item unread again, while a rebuild
 * that brings nothing new (the stored time is the newest event's) keeps the stored status.
 */
function rebuiltStatus(saved: SavedNotification | undefined, newest: ProjectEvent): ItemStatus {
  if (saved?.status === undefined) return 'unread';
  if (saved.status === 'pinned') return 'pinned';
  const unchanged =
    saved.time !== undefined && Date.parse(saved.time) === Date.parse(newest.created_at);
  return unchanged ? saved.status : 'unread';
}

/** What every item of one sync is built with. */
export interface GitlabItemContext {
  /** The signed-in GitLab user's username. */
  me: string | undefined;
  priorityRules: readonly PriorityRule[];
}

/**
 * One item for a group of events: the newest tells the story, the second newest (or the
 * stored description) what came before. Gives nothing for groups that never make items;
 * fails when the target is in an unknown state or its notes cannot be read.
 */
export async function buildGitlabNotification(
  group: EventGroup,
  stored: readonly SavedNotification[],
  { me, priorityRules }: GitlabItemContext,
  fetch: GitlabFetch = fetchGitlab,
): Promise<NotificationItem | undefined> {
  const newest = group.events[0];
  if (!newest) return undefined;
  const id = group.itemId ?? String(newest.id);
  const formerId = group.itemId === undefined ? undefined : unprefixedItemId(newest);
  const saved = storedEntry(stored, id, formerId);
  const { target } = group;
  const story = describeGitlabEvent(newest, target !== undefined, me);
  const base = {
    id,
    from: 'gitlab' as const,
    status: rebuiltStatus(saved, newest),
    muted: saved?.muted ?? false,
    time: newest.created_at,
    repository: newest.repository,
    ...story,
  };

  if (!isItemAction(newest)) return undefined;
  if (isPushEvent(newest) && !target) {
    return { ...base, type: 'commit', icon: 'commit', title: newest.push_data?.commit_title ?? '' };
  }
  if (!target) return undefined;

  const item: NotificationItem = {
    ...base,
    type: isMergeRequest(target) ? 'pr' : 'issue',
    icon: gitlabStateIcon(target),
    title: target.title,
    number: target.iid,
    labels: resolveGitlabLabels(newest.repository.encoded, target.labels),
    opened: isOpenTarget(target),
  };
  if (target.web_url !== undefined) item.url = target.web_url;
  if (target.author) item.creator = gitlabPerson(target.author);
  const previously = previousActivity(group, story, saved, me);
  if (previously) item.previously = previously;

  const involved = involvement(target, await loadNotes(newest, fetch), me);
  const ownTarget = me !== undefined && target.author?.username === me;
  if (!(involved.assigned || involved.mentioned || involved.reviewRequested || ownTarget)) {
    item.notInvolved = true;
  }
  return evaluatePriority(item, gitlabPriorityFacts(target, involved), priorityRules);
}
