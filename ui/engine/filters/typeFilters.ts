import { createDefaultTypeFilters } from '../stores';
import type { NotificationItem, ProviderView, TypeFilter } from '../types';

/**
 * The six filters with their stored flags. A position the stored list lacks is inactive;
 * a flag that is not a boolean keeps its default.
 */
export function typeFiltersFromStored(stored: unknown): TypeFilter[] {
  const filters = createDefaultTypeFilters();
  if (!Array.isArray(stored)) return filters;
  return filters.map((filter, index) => {
    if (index >= stored.length) return { ...filter, active: false };
    const flag: unknown = stored[index];
    return typeof flag === 'boolean' ? { ...filter, active: flag } : filter;
  });
}

export function typeFlags(filters: readonly TypeFilter[]): boolean[] {
  return filters.map((filter) => filter.active);
}

/** Each filter's number of items of its type that are not done. */
export function countTypes(
  filters: readonly TypeFilter[],
  items: readonly NotificationItem[],
): TypeFilter[] {
  const counts = new Map<string, number>();
  for (const item of items) {
    if (item.status !== 'done') counts.set(item.type, (counts.get(item.type) ?? 0) + 1);
  }
  return filters.map((filter) => ({ ...filter, number: counts.get(filter.type) ?? 0 }));
}

/** The filters hold the same numbers: counting again changed nothing. */
export function sameCounts(a: readonly TypeFilter[], b: readonly TypeFilter[]): boolean {
  return a.length === b.length && a.every((filter, index) => filter.number === b[index]?.number);
}

/** GitLab has only pull requests, issues and commits; the other filters keep their flags. */
export function visibleTypeFilters(
  filters: readonly TypeFilter[],
  providerView: ProviderView,
): TypeFilter[] {
  return providerView === 'gitlab' ? filters.slice(0, 3) : [...filters];
}
