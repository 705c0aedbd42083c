// What a rebuilt GitLab item takes over from its stored entry. The stored list is read back
// from storage, so each field is checked here and a bad one is as good as absent.
import type { ItemStatus, PersonRef, SavedNotification } from '$engine/types';

export interface StoredEntry {
  status?: ItemStatus;
  muted: boolean;
  time?: string;
  author?: PersonRef;
  description?: string;
}

const statuses: ReadonlySet<unknown> = new Set(['unread', 'read', 'pinned', 'done']);

type Fields = Record<string, unknown>;
const isFields = (value: unknown): value is Fields => typeof value === 'object' && value !== null;

function storedPerson(value: unknown): PersonRef | undefined {
  if (!isFields(value) || typeof value.login !== 'string') return undefined;
  const person: PersonRef = { login: value.login };
  if (typeof value.name === 'string') person.name = value.name;
  if (typeof value.avatar === 'string') person.avatar = value.avatar;
  return person;
}

function entryWithId(stored: readonly SavedNotification[], id: string): Fields | undefined {
  return (stored as readonly unknown[]).find(
    (entry): entry is Fields => isFields(entry) && entry.id === id,
  );
}

/**
 * The stored entry of an item, looked up by its id and then by the id it had before, so that
 * items keep their status across a change of id.
 */
export function storedEntry(
  stored: readonly SavedNotification[],
  id: string,
  formerId?: string,
): StoredEntry | undefined {
  const entry =
    entryWithId(stored, id) ?? (formerId === undefined ? undefined : entryWithId(stored, formerId));
  if (entry === undefined) return undefined;
  const result: StoredEntry = { muted: entry.muted === true };
  if (statuses.has(entry.status)) result.status = entry.status as ItemStatus;
  if (typeof entry.time === 'string') result.time = entry.time;
  const author = storedPerson(entry.author);
  if (author) result.author = author;
  if (typeof entry.description === 'string') result.description = entry.description;
  return result;
}
