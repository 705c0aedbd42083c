// Stored items ("github-notifications", "gitlab-notifications") as the sync reads them back.
import type { ItemStatus, PersonRef, PreviousActivity, SavedNotification } from './types';
import {
  isBoolean,
  isNonEmptyString,
  isOneOf,
  isRecord,
  isString,
  readList,
} from './validate/guards';

const isItemStatus = isOneOf<ItemStatus>(['unread', 'read', 'pinned', 'done']);

export function readPersonRef(value: unknown): PersonRef | undefined {
  if (!isRecord(value) || !isString(value.login)) return undefined;
  const person: PersonRef = { login: value.login };
  if (isString(value.avatar)) person.avatar = value.avatar;
  if (isBoolean(value.bot)) person.bot = value.bot;
  if (isString(value.name)) person.name = value.name;
  return person;
}

/**
 * The card shows one earlier state, so history keeps one level: its description and
 * author. Without this, each change would nest the whole saved record once more.
 */
export function trimPreviously(previously: PreviousActivity): PreviousActivity {
  const trimmed: PreviousActivity = { description: previously.description };
  if (previously.author) trimmed.author = previously.author;
  return trimmed;
}

/** Reads history already trimmed: nothing deeper than its description and author. */
function readPreviously(value: unknown): PreviousActivity | undefined {
  if (!isRecord(value) || !isString(value.description)) return undefined;
  const previously: PreviousActivity = { description: value.description };
  const author = readPersonRef(value.author);
  if (author) previously.author = author;
  return previously;
}

/**
 * One stored item, or undefined without a usable id, description, status or time. A
 * malformed author or history costs only that field, so the item keeps its status.
 */
export function readSavedNotification(value: unknown): SavedNotification | undefined {
  if (
    !isRecord(value) ||
    !isNonEmptyString(value.id) ||
    !isString(value.description) ||
    !isItemStatus(value.status) ||
    !isString(value.time)
  ) {
    return undefined;
  }
  const saved: SavedNotification = {
    id: value.id,
    description: value.description,
    status: value.status,
    muted: isBoolean(value.muted) ? value.muted : false,
    time: value.time,
  };
  const author = readPersonRef(value.author);
  if (author) saved.author = author;
  const previously = readPreviously(value.previously);
  if (previously) saved.previously = previously;
  return saved;
}

/** A stored item list without its malformed entries, each history one level deep. */
export function readSavedNotifications(value: unknown): SavedNotification[] {
  return readList(value, readSavedNotification);
}

/** The stored records by item id; of two records with one id the first counts. */
export function savedById(stored: readonly SavedNotification[]): Map<string, SavedNotification> {
  const byId = new Map<string, SavedNotification>();
  for (const entry of stored) if (!byId.has(entry.id)) byId.set(entry.id, entry);
  return byId;
}
