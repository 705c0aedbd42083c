// The filtered items, and what keeps the filter stores in step with the items and with
// storage while the dashboard is open in the main window.
import { derived, writable, type Readable } from 'svelte/store';
import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import {
  allNotifications,
  loading,
  read,
  settings,
  typeFilters,
  watchedPersons,
  watchedRepos,
} from '../stores';
import type { NotificationItem, PersonFilter, RepoFilter } from '../types';
import { doneItems, filterNotifications } from './filterNotifications';
import { sameListInputs } from './listInputs';
import { buildPersonList } from './personList';
import { buildRepoList } from './repoList';
import { readPersonFilters, readRepoFilters } from './storedFilterLists';
import { countTypes, sameCounts, typeFiltersFromStored, typeFlags } from './typeFilters';

/** The sidebar's search text; empty at start. */
export const searchText = writable('');

const showOnlyOpen = derived(settings, ($settings) => $settings.showOnlyOpen);

/** `allNotifications` after the type, person, repository and search filters. */
export const filteredNotifications: Readable<NotificationItem[]> = derived(
  [allNotifications, typeFilters, watchedPersons, watchedRepos, searchText, showOnlyOpen],
  ([$items, $types, $persons, $repos, $search, $showOnlyOpen]) =>
    filterNotifications($items, {
      types: $types,
      persons: $persons,
      repos: $repos,
      search: $search,
      showOnlyOpen: $showOnlyOpen,
    }),
);

/** The done list of the "Done" dialog. */
export const doneNotifications: Readable<NotificationItem[]> = derived(
  [filteredNotifications, allNotifications, settings],
  ([$filtered, $all, $settings]) => doneItems($filtered, $all, $settings.applyFiltersForDone),
);

/**
 * Loads the type filters, rebuilds the person and repository lists after every change of
 * the items once the first sync has ended, and persists the three lists. Returns the
 * function that stops all of it.
 */
export function startFilters(): () => void {
  typeFilters.set(
    countTypes(typeFiltersFromStored(storage.get(storageKeys.typeFilters)), read(allNotifications)),
  );

  let listsBuilt = false;
  // What the lists were last built from, and the lists as they stood then.
  let built:
    | { items: readonly NotificationItem[]; persons: PersonFilter[]; repos: RepoFilter[] }
    | undefined;
  const rebuildLists = (items: readonly NotificationItem[]) => {
    // Most card actions change nothing the lists are built from: then the stored lists are
    // not read, nor the lists built and compared again.
    if (
      built &&
      built.persons === read(watchedPersons) &&
      built.repos === read(watchedRepos) &&
      sameListInputs(built.items, items)
    ) {
      built.items = items;
      return;
    }
    // Each build starts from the stored lists, so flags the user changed survive it.
    const persons = buildPersonList(
      items,
      readPersonFilters(storage.get(storageKeys.watchedPersons)),
    );
    const repos = buildRepoList(items, readRepoFilters(storage.get(storageKeys.watchedRepos)));
    // After the first build, a change that leaves a list as it was (most card actions) sets
    // nothing, so nothing filters or writes again.
    const firstBuild = !listsBuilt;
    listsBuilt = true;
    if (firstBuild || !sameList(persons, read(watchedPersons))) watchedPersons.set(persons);
    if (firstBuild || !sameList(repos, read(watchedRepos))) watchedRepos.set(repos);
    built = { items, persons: read(watchedPersons), repos: read(watchedRepos) };
  };

  const stops = [
    allNotifications.subscribe((items) => {
      const filters = read(typeFilters);
      const counted = countTypes(filters, items);
      if (!sameCounts(counted, filters)) typeFilters.set(counted);
      if (!read(loading)) rebuildLists(items);
    }),
    loading.subscribe((isLoading) => {
      if (!isLoading && !listsBuilt) rebuildLists(read(allNotifications));
    }),
    typeFilters.subscribe((filters) => {
      if (!read(loading)) storage.set(storageKeys.typeFilters, typeFlags(filters));
    }),
    watchedPersons.subscribe((persons) => {
      if (listsBuilt) storage.set(storageKeys.watchedPersons, persons);
    }),
    watchedRepos.subscribe((repos) => {
      if (listsBuilt) storage.set(storageKeys.watchedRepos, repos);
    }),
  ];
  return () => {
    for (const stop of stops.reverse()) stop();
  };
}

// Lists built the same way from equal entries print alike.
function sameList<T>(built: readonly T[], current: readonly T[]): boolean {
  return built.length === current.length && JSON.stringify(built) === JSON.stringify(current);
}
