import type { Provider, ProviderView } from '../types';

/** Entries of the provider in view; with both in view, all of them. */
export function visibleEntries<T extends { from: Provider }>(
  list: readonly T[],
  providerView: ProviderView,
): T[] {
  return providerView === 'both' ? [...list] : list.filter((entry) => entry.from === providerView);
}
