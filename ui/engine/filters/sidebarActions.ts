// The sidebar's controls applied to the filter stores; the stores persist what changes.
import type { Writable } from 'svelte/store';
import { settings, typeFilters, watchedPersons, watchedRepos } from '../stores';
import type { ItemType } from '../types';
import {
  clickEntry,
  clickOwner,
  isExclusiveClick,
  muteEntry,
  muteOwner,
  setAllActive,
  setBotsActive,
  setBotsMuted,
  type ClickModifiers,
} from './filterOperations';
import type { OwnerGroup } from './repoList';

export type FilterListName = 'types' | 'repos' | 'persons';

function setAll<T extends { active: boolean }>(list: Writable<T[]>, active: boolean): void {
  list.update((entries) => setAllActive(entries, active));
}

export function clickType(type: ItemType, modifiers: ClickModifiers): void {
  typeFilters.update((list) =>
    clickEntry(list, (entry) => entry.type === type, isExclusiveClick(modifiers)),
  );
}

export function clickPerson(login: string, modifiers: ClickModifiers): void {
  watchedPersons.update((list) =>
    clickEntry(list, (entry) => entry.login === login, isExclusiveClick(modifiers)),
  );
}

export function clickRepo(id: number, modifiers: ClickModifiers): void {
  watchedRepos.update((list) =>
    clickEntry(list, (entry) => entry.id === id, isExclusiveClick(modifiers)),
  );
}

export function clickOwnerGroup(group: OwnerGroup, modifiers: ClickModifiers): void {
  watchedRepos.update((list) => clickOwner(list, group, isExclusiveClick(modifiers)));
}

export function mutePerson(login: string): void {
  watchedPersons.update((list) => muteEntry(list, (entry) => entry.login === login));
}

export function muteRepo(id: number): void {
  watchedRepos.update((list) => muteEntry(list, (entry) => entry.id === id));
}

export function muteOwnerGroup(group: OwnerGroup): void {
  watchedRepos.update((list) => muteOwner(list, group));
}

/** "Select all" (true) or "Deselect all" (false) of one list, across both providers. */
export function setListActive(name: FilterListName, active: boolean): void {
  if (name === 'types') setAll(typeFilters, active);
  else if (name === 'repos') setAll(watchedRepos, active);
  else setAll(watchedPersons, active);
}

export function showBots(active: boolean): void {
  watchedPersons.update((list) => setBotsActive(list, active));
}

export function muteBots(muted: boolean): void {
  watchedPersons.update((list) => setBotsMuted(list, muted));
}

export function setShowOnlyOpen(showOnlyOpen: boolean): void {
  settings.update((current) => ({ ...current, showOnlyOpen }));
}

export function setSidebarHidden(sidebarHidden: boolean): void {
  settings.update((current) => ({ ...current, sidebarHidden }));
}

export function toggleSidebar(): void {
  settings.update((current) => ({ ...current, sidebarHidden: !current.sidebarHidden }));
}
