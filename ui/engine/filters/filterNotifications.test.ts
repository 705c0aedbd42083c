import { describe, expect, it } from 'vitest';
import type { NotificationItem, PersonFilter, RepoFilter } from '../types';
import { doneItems, filterNotifications, type FilterCriteria } from './filterNotifications';
import { helloWorld, item, someone } from './fixtures/items';
import { typeFiltersFromStored } from './typeFilters';

const criteria = (patch: Partial<FilterCriteria> = {}): FilterCriteria => ({
  types: typeFiltersFromStored(null),
  persons: [],
  repos: [],
  search: '',
  showOnlyOpen: false,
  ...patch,
});

const personFilter = (login: string, active: boolean): PersonFilter => ({
  login,
  avatar: '',
  number: 1,
  active,
  muted: false,
  from: 'github',
});

const repoFilter = (id: number, active: boolean): RepoFilter => ({
  id,
  name: 'r',
  ownerName: 'o',
  number: 1,
  active,
  muted: false,
  from: 'github',
});

describe('filterNotifications', () => {
  const bobsIssue = item({ creator: someone('bob'), author: someone('carl'), type: 'issue' });

  it.each<[string, NotificationItem, Partial<FilterCriteria>, boolean]>([
    ['no filter entries at all', item(), {}, true],
    ['its repository is inactive', item(), { repos: [repoFilter(helloWorld.id, false)] }, false],
    ['another repository is inactive', item(), { repos: [repoFilter(1, false)] }, true],
    ['its creator is inactive', bobsIssue, { persons: [personFilter('bob', false)] }, false],
    [
      'only its latest author is inactive: the creator decides',
      bobsIssue,
      { persons: [personFilter('carl', false)] },
      true,
    ],
    [
      'without creator its author decides',
      item({ author: someone('carl') }),
      { persons: [personFilter('carl', false)] },
      false,
    ],
    [
      'the search matches in any letter case',
      item({ title: 'Fix the Login' }),
      { search: 'FIX' },
      true,
    ],
    ['the search does not match', item({ title: 'Add a theme' }), { search: 'fix' }, false],
    [
      'its type is inactive',
      item({ type: 'commit' }),
      { types: typeFiltersFromStored([true, true, false, true, true, true]) },
      false,
    ],
    [
      'showOnlyOpen hides a closed pull request',
      item({ opened: false }),
      { showOnlyOpen: true },
      false,
    ],
    [
      'showOnlyOpen hides a closed issue',
      item({ type: 'issue', opened: false }),
      { showOnlyOpen: true },
      false,
    ],
    [
      'showOnlyOpen keeps a release',
      item({ type: 'release', opened: undefined }),
      { showOnlyOpen: true },
      true,
    ],
    ['showOnlyOpen keeps an open pull request', item(), { showOnlyOpen: true }, true],
  ])('%s: kept %s', (_case, candidate, patch, kept) => {
    expect(filterNotifications([candidate], criteria(patch))).toEqual(kept ? [candidate] : []);
  });

  it('drops an item without title', () => {
    const untitled = { ...item(), title: undefined } as unknown as NotificationItem;
    expect(filterNotifications([untitled], criteria())).toEqual([]);
  });

  it('keeps the order of the items', () => {
    const items = [item({ time: '2024-01-01T00:00:00Z' }), item({ time: '2024-06-01T00:00:00Z' })];
    expect(filterNotifications(items, criteria())).toEqual(items);
  });
});

describe('doneItems', () => {
  const hidden = item({ status: 'done', title: 'hidden by the filters' });
  const shown = item({ status: 'done' });
  const all = [hidden, item(), shown];
  const filtered = [item(), shown];

  it.each([
    [false, [hidden, shown]],
    [true, [shown]],
  ])('applyFiltersForDone %s', (apply, expected) => {
    expect(doneItems(filtered, all, apply)).toEqual(expected);
  });
});
