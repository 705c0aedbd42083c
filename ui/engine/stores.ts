// Shared state of a page. Each store notifies its subscribers at once with the current
// value and again after every change.
import { derived, get, writable, type Readable, type Writable } from 'svelte/store';
import { mergeProviders } from './items/mergeProviders';
import type {
  NotificationItem,
  PersonFilter,
  RepoFilter,
  ResolvedTheme,
  Settings,
  TypeFilter,
} from './types';

export const defaultSettings: Readonly<Settings> = Object.freeze({
  theme: 'System',
  activateNotifications: true,
  readWhenOpenInBrowser: true,
  notificationNumber: 50,
  sidebarHidden: false,
  showOnlyOpen: false,
  pats: [],
  prioritySorting: true,
  showPriority: true,
  providerView: 'both',
  applyFiltersForDone: false,
  viewMode: 'Kanban',
  activeTray: true,
  gitlabRepos: [],
  gitlabOnlyInvolved: true,
  markClosedAsDone: false,
  startAtLogin: true,
});

/** A fresh copy of the defaults, safe to change. */
export function createDefaultSettings(): Settings {
  return { ...defaultSettings, pats: [], gitlabRepos: [] };
}

export function createDefaultTypeFilters(): TypeFilter[] {
  return [
    { name: 'Pull requests', type: 'pr', active: true, number: 0 },
    { name: 'Issues', type: 'issue', active: true, number: 0 },
    { name: 'Commits', type: 'commit', active: true, number: 0 },
    { name: 'Workflows', type: 'workflow', active: true, number: 0 },
    { name: 'Discussions', type: 'discussion', active: true, number: 0 },
    { name: 'Releases', type: 'release', active: true, number: 0 },
  ];
}

export const settings: Writable<Settings> = writable(createDefaultSettings());
export const theme: Writable<ResolvedTheme> = writable('light');
export const githubNotifications: Writable<NotificationItem[]> = writable([]);
export const gitlabNotifications: Writable<NotificationItem[]> = writable([]);
/** The items of the providers in view, merged. */
export const allNotifications: Readable<NotificationItem[]> = derived(
  [githubNotifications, gitlabNotifications, settings],
  ([$github, $gitlab, $settings]) => mergeProviders($github, $gitlab, $settings),
);
export const typeFilters: Writable<TypeFilter[]> = writable(createDefaultTypeFilters());
export const watchedPersons: Writable<PersonFilter[]> = writable([]);
export const watchedRepos: Writable<RepoFilter[]> = writable([]);
export const loading: Writable<boolean> = writable(true);
export const fetchError: Writable<string | null> = writable(null);

/** The current value of a store, outside a subscription. */
export function read<T>(store: Readable<T>): T {
  return get(store);
}

/** Puts every store back to its initial value (tests, and nothing else). */
export function resetStores(): void {
  settings.set(createDefaultSettings());
  theme.set('light');
  githubNotifications.set([]);
  gitlabNotifications.set([]);
  typeFilters.set(createDefaultTypeFilters());
  watchedPersons.set([]);
  watchedRepos.set([]);
  loading.set(true);
  fetchError.set(null);
}
