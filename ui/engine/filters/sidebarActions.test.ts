import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { read, resetStores, settings, typeFilters, watchedPersons, watchedRepos } from '../stores';
import type { PersonFilter, RepoFilter } from '../types';
import { ownerGroups } from './repoList';
import {
  clickOwnerGroup,
  clickPerson,
  clickRepo,
  clickType,
  muteBots,
  muteOwnerGroup,
  mutePerson,
  muteRepo,
  setListActive,
  setShowOnlyOpen,
  showBots,
  toggleSidebar,
} from './sidebarActions';

const plain = { altKey: false, ctrlKey: false, shiftKey: false, metaKey: false };
const withAlt = { ...plain, altKey: true };

const person = (login: string, patch: Partial<PersonFilter> = {}): PersonFilter => ({
  login,
  avatar: '',
  number: 1,
  active: true,
  muted: false,
  from: 'github',
  ...patch,
});

const repo = (id: number, ownerName: string, number: number): RepoFilter => ({
  id,
  name: `r${id}`,
  ownerName,
  number,
  active: true,
  muted: false,
  from: 'github',
});

const activeTypes = () =>
  read(typeFilters)
    .filter((filter) => filter.active)
    .map((filter) => filter.type);

describe('sidebar actions', () => {
  beforeEach(resetStores);
  afterEach(resetStores);

  it('Alt-click keeps one type, a plain click then adds another', () => {
    clickType('issue', withAlt);
    expect(activeTypes()).toEqual(['issue']);
    clickType('commit', plain);
    expect(activeTypes()).toEqual(['issue', 'commit']);
    clickType('issue', plain);
    expect(activeTypes()).toEqual(['commit']);
  });

  it('selects and deselects a whole list, GitLab entries included', () => {
    watchedPersons.set([person('ada', { active: false }), person('bo', { from: 'gitlab' })]);
    setListActive('persons', true);
    expect(read(watchedPersons).map((entry) => entry.active)).toEqual([true, true]);
    setListActive('types', false);
    expect(activeTypes()).toEqual([]);
    watchedRepos.set([repo(1, 'o', 1)]);
    setListActive('repos', false);
    expect(read(watchedRepos)[0]?.active).toBe(false);
  });

  it('clicks and mutes a person or a repository by its key', () => {
    watchedPersons.set([person('ada'), person('bo')]);
    clickPerson('bo', withAlt);
    mutePerson('ada');
    expect(read(watchedPersons).map((entry) => [entry.active, entry.muted])).toEqual([
      [false, true],
      [true, false],
    ]);
    watchedRepos.set([repo(1, 'o', 1), repo(2, 'o', 1)]);
    clickRepo(2, plain);
    muteRepo(2);
    expect(read(watchedRepos).map((entry) => [entry.active, entry.muted])).toEqual([
      [true, false],
      [false, true],
    ]);
  });

  it('switches and mutes an owner group as one', () => {
    watchedRepos.set([repo(1, 'acme', 3), repo(2, 'acme', 5), repo(3, 'solo', 1)]);
    clickRepo(2, plain);
    const [acme] = ownerGroups(read(watchedRepos));
    expect(acme?.repos.map((entry) => entry.id)).toEqual([2, 1]);
    clickOwnerGroup(acme!, plain);
    expect(read(watchedRepos).map((entry) => entry.active)).toEqual([false, false, true]);
    clickOwnerGroup(acme!, withAlt);
    expect(read(watchedRepos).map((entry) => entry.active)).toEqual([true, true, false]);
    muteOwnerGroup(acme!);
    expect(read(watchedRepos).map((entry) => entry.muted)).toEqual([true, true, false]);
  });

  it('switches bots and the settings flags', () => {
    watchedPersons.set([person('ada'), person('ci[bot]', { bot: true })]);
    showBots(false);
    muteBots(true);
    expect(read(watchedPersons).map((entry) => [entry.active, entry.muted])).toEqual([
      [true, false],
      [false, true],
    ]);
    setShowOnlyOpen(true);
    toggleSidebar();
    expect(read(settings)).toMatchObject({ showOnlyOpen: true, sidebarHidden: true });
    toggleSidebar();
    expect(read(settings).sidebarHidden).toBe(false);
  });
});
