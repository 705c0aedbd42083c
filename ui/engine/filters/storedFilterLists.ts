// The person and repository lists as stored: flags the user set survive a malformed
// neighbour, and an entry without a usable key or provider is dropped.
import type { PersonFilter, Provider, RepoFilter } from '../types';
import {
  isBoolean,
  isFiniteNumber,
  isNonEmptyString,
  isOneOf,
  isRecord,
  isString,
  readList,
  uniqueBy,
} from '../validate/guards';

const isProvider = isOneOf<Provider>(['github', 'gitlab']);

/** Flags and counts of the wrong type take the values a new entry gets. */
function common(entry: Record<string, unknown>) {
  return {
    number: isFiniteNumber(entry.number) ? entry.number : 0,
    active: isBoolean(entry.active) ? entry.active : true,
    muted: isBoolean(entry.muted) ? entry.muted : false,
  };
}

export function readPersonFilter(value: unknown): PersonFilter | undefined {
  if (!isRecord(value) || !isNonEmptyString(value.login) || !isProvider(value.from)) {
    return undefined;
  }
  const person: PersonFilter = {
    login: value.login,
    avatar: isString(value.avatar) ? value.avatar : '',
    ...common(value),
    from: value.from,
  };
  if (isBoolean(value.bot)) person.bot = value.bot;
  return person;
}

export function readRepoFilter(value: unknown): RepoFilter | undefined {
  if (!isRecord(value) || !isFiniteNumber(value.id) || !isProvider(value.from)) return undefined;
  const repo: RepoFilter = {
    id: value.id,
    name: isString(value.name) ? value.name : '',
    ownerName: isString(value.ownerName) ? value.ownerName : '',
    ...common(value),
    from: value.from,
  };
  if (isString(value.ownerAvatar)) repo.ownerAvatar = value.ownerAvatar;
  return repo;
}

/** A stored "watched-persons" list, one entry per login. */
export function readPersonFilters(value: unknown): PersonFilter[] {
  return uniqueBy(readList(value, readPersonFilter), (person) => person.login);
}

/** A stored "watched-repos" list, one entry per repository id. */
export function readRepoFilters(value: unknown): RepoFilter[] {
  return uniqueBy(readList(value, readRepoFilter), (repo) => repo.id);
}
