// What the sidebar's clicks and switches do to a filter list. Every operation gives a new
// list and leaves its input untouched.
import type { PersonFilter, RepoFilter } from '../types';
import type { OwnerGroup } from './repoList';

interface Switchable {
  active: boolean;
}

interface Mutable {
  muted: boolean;
}

export interface ClickModifiers {
  altKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

/** Any modifier turns a click into "only this one". */
export function isExclusiveClick(event: ClickModifiers): boolean {
  return event.altKey || event.ctrlKey || event.shiftKey || event.metaKey;
}

/** A click on an entry: flips it, or with a modifier makes it the only active one. */
export function clickEntry<T extends Switchable>(
  list: readonly T[],
  isClicked: (entry: T) => boolean,
  exclusive: boolean,
): T[] {
  return list.map((entry) => {
    if (isClicked(entry)) return { ...entry, active: exclusive || !entry.active };
    return exclusive && entry.active ? { ...entry, active: false } : entry;
  });
}

export function muteEntry<T extends Mutable>(list: readonly T[], isClicked: (entry: T) => boolean) {
  return list.map((entry) => (isClicked(entry) ? { ...entry, muted: !entry.muted } : entry));
}

/** "Select all" (true) and "Deselect all" (false) reach every entry of both providers. */
export function setAllActive<T extends Switchable>(list: readonly T[], active: boolean): T[] {
  return list.map((entry) => (entry.active === active ? entry : { ...entry, active }));
}

export const selectAllDisabled = (list: readonly Switchable[]) => list.every((e) => e.active);
export const deselectAllDisabled = (list: readonly Switchable[]) => !list.some((e) => e.active);

const inGroup = (group: OwnerGroup) => {
  const ids = new Set(group.repos.map((repo) => repo.id));
  return (repo: RepoFilter) => ids.has(repo.id);
};

/** A click on an owner: switches all its repositories, or with a modifier only them on. */
export function clickOwner(
  repos: readonly RepoFilter[],
  group: OwnerGroup,
  exclusive: boolean,
): RepoFilter[] {
  const owned = inGroup(group);
  return repos.map((repo) => {
    const active = exclusive ? owned(repo) : owned(repo) ? !group.active : repo.active;
    return repo.active === active ? repo : { ...repo, active };
  });
}

export function muteOwner(repos: readonly RepoFilter[], group: OwnerGroup): RepoFilter[] {
  const owned = inGroup(group);
  return repos.map((repo) => (owned(repo) ? { ...repo, muted: !group.muted } : repo));
}

export interface BotSwitches {
  /** "Show bots": some visible bot is active. */
  showBots: boolean;
  /** "Mute bots": every visible bot is muted. */
  muteBots: boolean;
  /** No visible entry is a bot. */
  disabled: boolean;
}

export function botSwitches(visible: readonly PersonFilter[]): BotSwitches {
  const bots = visible.filter((person) => person.bot);
  return {
    showBots: bots.some((bot) => bot.active),
    muteBots: bots.every((bot) => bot.muted),
    disabled: bots.length === 0,
  };
}

export function setBotsActive(persons: readonly PersonFilter[], active: boolean) {
  return persons.map((person) => (person.bot ? { ...person, active } : person));
}

export function setBotsMuted(persons: readonly PersonFilter[], muted: boolean) {
  return persons.map((person) => (person.bot ? { ...person, muted } : person));
}
