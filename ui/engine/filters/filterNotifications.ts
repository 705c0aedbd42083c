import type { NotificationItem, PersonFilter, RepoFilter, TypeFilter } from '../types';

export interface FilterCriteria {
  types: readonly TypeFilter[];
  persons: readonly PersonFilter[];
  repos: readonly RepoFilter[];
  search: string;
  showOnlyOpen: boolean;
}

// Items are replaced, never changed in place, so an item's lower-case title is worked out once.
const lowerTitles = new WeakMap<NotificationItem, string>();

function lowerTitle(item: NotificationItem): string {
  let lower = lowerTitles.get(item);
  if (lower === undefined) {
    lower = item.title.toLowerCase();
    lowerTitles.set(item, lower);
  }
  return lower;
}

/** The items the filters let through, in the order given. */
export function filterNotifications(
  items: readonly NotificationItem[],
  criteria: FilterCriteria,
): NotificationItem[] {
  const search = criteria.search.toLowerCase();
  const activeTypes = new Set(criteria.types.filter((f) => f.active).map((f) => f.type));
  const repoActive = new Map(criteria.repos.map((repo) => [repo.id, repo.active]));
  const personActive = new Map(criteria.persons.map((person) => [person.login, person.active]));

  return items.filter((item) => {
    const login = item.creator?.login ?? item.author?.login;
    return (
      repoActive.get(item.repository.id) !== false &&
      (login === undefined || personActive.get(login) !== false) &&
      typeof item.title === 'string' &&
      lowerTitle(item).includes(search) &&
      activeTypes.has(item.type) &&
      !(criteria.showOnlyOpen && (item.type === 'pr' || item.type === 'issue') && !item.opened)
    );
  });
}

/** The done list: done items of the filtered list, or of every item. */
export function doneItems(
  filtered: readonly NotificationItem[],
  all: readonly NotificationItem[],
  applyFiltersForDone: boolean,
): NotificationItem[] {
  return (applyFiltersForDone ? filtered : all).filter((item) => item.status === 'done');
}
