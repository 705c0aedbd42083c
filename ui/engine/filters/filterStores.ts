// Keeps the filter stores in step with the items and with storage, and computes
// `filteredNotifications`. Runs in the main window while the dashboard is open.
import { derived, writable, type Readable } from 'svelte/store';
import { storage } from '../storage';
import {
  allNotifications,
  filteredNotifications,
  loading,
  read,
  settings,
  typeFilters,
  watchedPersons,
  watchedRepos,
} from '../stores';
import type { NotificationItem, PersonFilter, RepoFilter } from '../types';
import { doneItems, filterNotifications } from './filterNotifications';
import { buildPersonList, watchedPersonsKey } from './personList';
import { buildRepoList, watchedReposKey } from './repoList';
import { countTypes, typeFiltersFromStored, typeFiltersKey, typeFlags } from './typeFilters';

/** The sidebar's search text; empty at start. */
export const searchText = writable('');

function storedList<T>(key: string): T[] {
  const stored = storage.get<unknown>(key);
  return Array.isArray(stored) ? (stored as T[]) : [];
}

const showOnlyOpen = derived(settings, ($settings) => $settings.showOnlyOpen);

/** The done list of the "Done" dialog. */
export const doneNotifications: Readable<NotificationItem[]> = derived(
  [filteredNotifications, allNotifications, settings],
  ([$filtered, $all, $settings]) => doneItems($filtered, $all, $settings.applyFiltersForDone),
);

/**
 * Loads the type filters, rebuilds the person and repository lists after every change of
 * the items once the first sync has ended, persists the three lists and keeps
 * `filteredNotifications` current. Returns the function that stops all of it.
 */
export function startFilters(): () => void {
  typeFilters.set(
    countTypes(typeFiltersFromStored(storage.get(typeFiltersKey)), read(allNotifications)),
  );
  let listsBuilt = false;
  const rebuildLists = (items: readonly NotificationItem[]) => {
    // Each build starts from the stored lists, so flags the user changed survive it.
    const persons = buildPersonList(items, storedList<PersonFilter>(watchedPersonsKey));
    const repos = buildRepoList(items, storedList<RepoFilter>(watchedReposKey));
    listsBuilt = true;
    watchedPersons.set(persons);
    watchedRepos.set(repos);
  };

  const stops = [
    allNotifications.subscribe((items) => {
      typeFilters.update((filters) => countTypes(filters, items));
      if (!read(loading)) rebuildLists(items);
    }),
    loading.subscribe((isLoading) => {
      if (!isLoading && !listsBuilt) rebuildLists(read(allNotifications));
    }),
    typeFilters.subscribe((filters) => {
      if (!read(loading)) storage.set(typeFiltersKey, typeFlags(filters));
    }),
    watchedPersons.subscribe((persons) => {
      if (listsBuilt) storage.set(watchedPersonsKey, persons);
    }),
    watchedRepos.subscribe((repos) => {
      if (listsBuilt) storage.set(watchedReposKey, repos);
    }),
    derived(
      [allNotifications, typeFilters, watchedPersons, watchedRepos, searchText, showOnlyOpen],
      ([$items, $types, $persons, $repos, $search, $showOnlyOpen]) =>
        filterNotifications($items, {
          types: $types,
          persons: $persons,
          repos: $repos,
          search: $search,
          showOnlyOpen: $showOnlyOpen,
        }),
    ).subscribe((filtered) => filteredNotifications.set(filtered)),
  ];
  return () => {
    for (const stop of stops.reverse()) stop();
  };
}
