import type { NotificationItem, PersonFilter, RepoFilter, SavedNotification } from '../types';

export interface MuteLists {
  persons: readonly PersonFilter[];
  repos: readonly RepoFilter[];
}

/**
 * Muted items raise no native notification and keep their status. The latest author's
 * person entry decides before the creator's, so muting a commenter mutes their activity on
 * someone else's issue.
 */
export function isMuted(item: NotificationItem, { persons, repos }: MuteLists): boolean {
  const personOf = (login: string | undefined) =>
    login === undefined ? undefined : persons.find((person) => person.login === login);
  const person = personOf(item.author?.login) ?? personOf(item.creator?.login);
  const repo = repos.find((entry) => entry.id === item.repository.id);
  return person?.muted === true || repo?.muted === true || item.muted;
}

/**
 * With markClosedAsDone, a closed pull request or issue arrives done, unless it was done
 * before. Without new activity since its stored record it does not arrive at all: the status
 * the user gave it (a "Restore" from done, say) holds.
 */
export function closesAsDone(
  item: NotificationItem,
  saved: SavedNotification | undefined,
  markClosedAsDone: boolean,
): boolean {
  return (
    markClosedAsDone &&
    (item.status === 'unread' || item.status === 'read') &&
    (item.type === 'pr' || item.type === 'issue') &&
    item.opened === false &&
    saved?.status !== 'done' &&
    saved?.time !== item.time
  );
}

/** The statuses freshly built items take before they are merged. */
export function applyStatusRules(
  built: readonly NotificationItem[],
  saved: ReadonlyMap<string, SavedNotification>,
  lists: MuteLists,
  markClosedAsDone: boolean,
): NotificationItem[] {
  return built.map((item) => {
    const record = saved.get(item.id);
    if (closesAsDone(item, record, markClosedAsDone)) return { ...item, status: 'done' };
    if (isMuted(item, lists)) return { ...item, status: record?.status ?? 'read' };
    return item;
  });
}

/** Built items first, in their order, then the earlier items they did not replace. */
export function mergeBuilt(
  built: readonly NotificationItem[],
  previous: readonly NotificationItem[],
): NotificationItem[] {
  const rebuilt = new Set(built.map((item) => item.id));
  return [...built, ...previous.filter((item) => !rebuilt.has(item.id))];
}
