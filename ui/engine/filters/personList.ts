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
  const list: PersonFilter[] = [];
  const count = (person: PersonRef, increment: number, from: Provider) => {
    const index = list.findIndex((entry) => entry.login === person.login);
    const known = list[index];
    if (known) {
      list.splice(index, 1);
      list.push({ ...known, number: known.number + increment });
      return;
    }
    const saved = stored.find((entry) => entry.login === person.login);
    const entry: PersonFilter = {
      login: person.login,
      avatar: person.avatar ?? '',
      number: increment,
      active: saved?.active ?? true,
      muted: saved?.muted ?? false,
      from,
    };
    if (person.bot !== undefined) entry.bot = person.bot;
    list.push(entry);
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
  for (const entry of stored) {
    if (remembered(entry) && !list.some((listed) => listed.login === entry.login)) {
      list.push({ ...entry, number: 0 });
    }
  }
  // Array.prototype.sort is stable: equal numbers keep their order.
  return list.sort((a, b) => b.number - a.number);
}
