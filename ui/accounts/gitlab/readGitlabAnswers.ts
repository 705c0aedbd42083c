// GitLab's answers are outside input: each reader keeps the fields the builder uses, drops a
// field that is missing or of the wrong type, and drops a whole entry only when it cannot
// mean anything without the field (an event without id or time, a label without name).
import { ProviderError } from '$engine/providerRequest';
import type {
  GitlabEvent,
  GitlabEventNote,
  GitlabLabel,
  GitlabNote,
  GitlabPushData,
  GitlabTarget,
  GitlabUser,
} from './gitlabTypes';

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const text = (value: unknown): string | undefined =>
  typeof value === 'string' ? value : undefined;

const textOrNull = (value: unknown): string | null => text(value) ?? null;

/** GitLab ids and iids: positive whole numbers. */
const idOrNull = (value: unknown): number | null =>
  typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : null;

const count = (value: unknown): number | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? value : undefined;

function malformed(what: string): ProviderError {
  return new ProviderError('malformed', { cause: new Error(`GitLab answered ${what}`) });
}

function listOf<T>(value: unknown, read: (entry: unknown) => T | undefined): T[] {
  if (!Array.isArray(value)) throw malformed('something else than a list');
  return value.map(read).filter((entry): entry is T => entry !== undefined);
}

export function readUser(value: unknown): GitlabUser | undefined {
  if (!isFields(value)) return undefined;
  const username = text(value.username);
  if (username === undefined || username === '') return undefined;
  const user: GitlabUser = { username };
  const name = text(value.name);
  if (name !== undefined) user.name = name;
  const avatar = text(value.avatar_url);
  if (avatar) user.avatar_url = avatar;
  return user;
}

function readPushData(value: unknown): GitlabPushData | undefined {
  if (!isFields(value)) return undefined;
  return {
    ref_type: textOrNull(value.ref_type),
    ref: textOrNull(value.ref),
    commit_title: textOrNull(value.commit_title),
  };
}

function readEventNote(value: unknown): GitlabEventNote | undefined {
  if (!isFields(value)) return undefined;
  return {
    body: textOrNull(value.body),
    noteable_id: idOrNull(value.noteable_id),
    noteable_iid: idOrNull(value.noteable_iid),
    noteable_type: textOrNull(value.noteable_type),
  };
}

function readEvent(value: unknown): GitlabEvent | undefined {
  if (!isFields(value)) return undefined;
  const id = idOrNull(value.id);
  const action = text(value.action_name);
  const createdAt = text(value.created_at);
  if (id === null || action === undefined || createdAt === undefined) return undefined;
  if (Number.isNaN(Date.parse(createdAt))) return undefined;
  const event: GitlabEvent = {
    id,
    action_name: action,
    target_id: idOrNull(value.target_id),
    target_iid: idOrNull(value.target_iid),
    target_type: textOrNull(value.target_type),
    created_at: createdAt,
  };
  const author = readUser(value.author);
  if (author) event.author = author;
  const pushData = readPushData(value.push_data);
  if (pushData) event.push_data = pushData;
  const note = readEventNote(value.note);
  if (note) event.note = note;
  return event;
}

/** A project's events; entries that are not events are left out. */
export function readEvents(value: unknown): GitlabEvent[] {
  return listOf(value, readEvent);
}

const readUsername = (value: unknown) => {
  const username = isFields(value) ? text(value.username) : undefined;
  return username === undefined ? undefined : { username };
};

/** An issue or merge request; without iid or state it is no target at all. */
export function readTarget(value: unknown): GitlabTarget {
  if (!isFields(value)) throw malformed('no issue or merge request');
  const iid = idOrNull(value.iid);
  const state = text(value.state);
  if (iid === null || state === undefined) throw malformed('a target without iid or state');
  const target: GitlabTarget = {
    iid,
    title: text(value.title) ?? '',
    state,
    labels: Array.isArray(value.labels)
      ? value.labels.filter((name): name is string => typeof name === 'string')
      : [],
    assignees: Array.isArray(value.assignees) ? listOf(value.assignees, readUsername) : [],
    reviewers: Array.isArray(value.reviewers) ? listOf(value.reviewers, readUsername) : [],
  };
  if (value.draft === true) target.draft = true;
  const sourceBranch = text(value.source_branch);
  if (sourceBranch !== undefined) target.source_branch = sourceBranch;
  const webUrl = text(value.web_url);
  if (webUrl) target.web_url = webUrl;
  const author = readUser(value.author);
  if (author) target.author = author;
  for (const field of ['user_notes_count', 'upvotes', 'downvotes'] as const) {
    const number = count(value[field]);
    if (number !== undefined) target[field] = number;
  }
  return target;
}

/** The notes of an issue or merge request; a note without body text is left out. */
export function readNotes(value: unknown): GitlabNote[] {
  return listOf(value, (entry) => {
    const body = isFields(entry) ? text(entry.body) : undefined;
    return body === undefined ? undefined : { body };
  });
}

/** A project's labels; a label without name is left out, one without colour drawn black. */
export function readLabels(value: unknown): GitlabLabel[] {
  return listOf(value, (entry) => {
    const name = isFields(entry) ? text(entry.name) : undefined;
    if (!isFields(entry) || name === undefined) return undefined;
    return { name, color: text(entry.color) ?? '#000000' };
  });
}
