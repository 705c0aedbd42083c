// The item list the tray window receives from the main window. The records crossed a
// process boundary as JSON: a malformed entry is left out, a malformed optional field is
// dropped, and the rest of the list is shown.
import { readPersonRef } from '../savedNotifications';
import type {
  ItemLabel,
  ItemPriority,
  ItemStatus,
  ItemType,
  NotificationItem,
  PreviousActivity,
  Provider,
  RepositoryRef,
} from '../types';
import {
  isBoolean,
  isFiniteNumber,
  isNonEmptyString,
  isOneOf,
  isRecord,
  isString,
  readList,
} from '../validate/guards';

const isProvider = isOneOf<Provider>(['github', 'gitlab']);
const isItemStatus = isOneOf<ItemStatus>(['unread', 'read', 'pinned', 'done']);
const isItemType = isOneOf<ItemType>([
  'pr',
  'issue',
  'commit',
  'release',
  'discussion',
  'workflow',
]);

function readRepository(value: unknown): RepositoryRef | undefined {
  if (!isRecord(value) || !isString(value.namespace) || !isString(value.url)) return undefined;
  const repository: RepositoryRef = {
    id: isFiniteNumber(value.id) ? value.id : 0,
    url: value.url,
    namespace: value.namespace,
    domain: isString(value.domain) ? value.domain : '',
  };
  if (isString(value.encoded)) repository.encoded = value.encoded;
  return repository;
}

const readLabel = (value: unknown): ItemLabel | undefined =>
  isRecord(value) && isString(value.name) && isString(value.color)
    ? { name: value.name, color: value.color }
    : undefined;

const readPriority = (value: unknown): ItemPriority | undefined =>
  isRecord(value) && isString(value.label) && isFiniteNumber(value.value)
    ? { label: value.label, value: value.value }
    : undefined;

function readPreviously(value: unknown): PreviousActivity | undefined {
  if (!isRecord(value) || !isString(value.description)) return undefined;
  const author = readPersonRef(value.author);
  return author ? { description: value.description, author } : { description: value.description };
}

/** One item as the tray's card reads it, or undefined when a field it needs is unusable. */
export function readMirroredItem(value: unknown): NotificationItem | undefined {
  if (
    !isRecord(value) ||
    !isNonEmptyString(value.id) ||
    !isProvider(value.from) ||
    !isItemStatus(value.status) ||
    !isString(value.time) ||
    !isString(value.title) ||
    !isItemType(value.type) ||
    !isString(value.description) ||
    !isString(value.icon)
  ) {
    return undefined;
  }
  const repository = readRepository(value.repository);
  if (!repository) return undefined;
  const item: NotificationItem = {
    id: value.id,
    from: value.from,
    status: value.status,
    muted: isBoolean(value.muted) ? value.muted : false,
    time: value.time,
    title: value.title,
    type: value.type,
    repository,
    description: value.description,
    icon: value.icon,
  };
  const author = readPersonRef(value.author);
  if (author) item.author = author;
  const creator = readPersonRef(value.creator);
  if (creator) item.creator = creator;
  if (isString(value.ownerAvatar)) item.ownerAvatar = value.ownerAvatar;
  if (isBoolean(value.opened)) item.opened = value.opened;
  if (isBoolean(value.notInvolved)) item.notInvolved = value.notInvolved;
  if (isFiniteNumber(value.number)) item.number = value.number;
  if (isString(value.url)) item.url = value.url;
  if (Array.isArray(value.labels)) item.labels = readList(value.labels, readLabel);
  const priority = readPriority(value.priority);
  if (priority) item.priority = priority;
  const previously = readPreviously(value.previously);
  if (previously) item.previously = previously;
  return item;
}

/** The list of a "notifications" event; anything but a list of items reads as empty. */
export function readMirroredItems(payload: unknown): NotificationItem[] {
  return readList(isRecord(payload) ? payload.notifications : undefined, readMirroredItem);
}
