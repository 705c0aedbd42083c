import type { NotificationItem, PersonFilter, PersonRef, Provider } from '../types';

/** Entries that stay remembered while they have no items. */
export const remembered = (entry: { active: boolean; muted: boolean }) =>
  entry.muted || !entry.active;

/**
 * The person list of the items not done: the creator of each item counts one, a different
 * latest author is listed without counting. Flags come from the stored list, which also
 * keeps muted and inactive persons that have no items now. Highest number first.
 */
export function buildPersonList(
  items: readonly NotificationItem[],
  stored: readonly PersonFilter[],
): PersonFilter[] {
  const saved = firstByKey(stored, (entry) => entry.login);
  // Each count moves its person to the end of the list; `touched` keeps that order.
  const counted = new Map<string, { entry: PersonFilter; touched: number }>();
  let touches = 0;
  const count = (person: PersonRef, increment: number, from: Provider) => {
    const known = counted.get(person.login);
    if (known) {
      known.entry.number += increment;
      known.touched = touches++;
      return;
    }
    const flags = saved.get(person.login);
    const entry: PersonFilter = {
      login: person.login,
      avatar: person.avatar ?? '',
      number: increment,
      active: flags?.active ?? true,
      muted: flags?.muted ?? false,
      from,
    };
    if (person.bot !== undefined) entry.bot = person.bot;
    counted.set(person.login, { entry, touched: touches++ });
  };

  for (const item of items) {
    if (item.status === 'done') continue;
    if (item.creator) {
      count(item.creator, 1, item.from);
      if (item.author && item.author.login !== item.creator.login) count(item.author, 0, item.from);
    } else if (item.author) {
      count(item.author, 1, item.from);
    }
  }
  const list = [...counted.values()]
    .sort((a, b) => a.touched - b.touched)
    .map(({ entry }) => entry);
  const listed = new Set(counted.keys());
  for (const entry of stored) {
    if (remembered(entry) && !listed.has(entry.login)) {
      listed.add(entry.login);
      list.push({ ...entry, number: 0 });
    }
  }
  // Array.prototype.sort is stable: equal numbers keep their order.
  return list.sort((a, b) => b.number - a.number);
}

/** Each key's first entry. */
export function firstByKey<T, K>(entries: readonly T[], key: (entry: T) => K): Map<K, T> {
  const first = new Map<K, T>();
  for (const entry of entries) {
    if (!first.has(key(entry))) first.set(key(entry), entry);
  }
  return first;
}
