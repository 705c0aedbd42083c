import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { storage, useStorageBackend } from '../storage';
import { memoryBackend, webStorageBackend } from '../storageBackend';
import {
  githubNotifications,
  loading,
  read,
  resetStores,
  settings,
  typeFilters,
  watchedPersons,
  watchedRepos,
} from '../stores';
import type { NotificationItem } from '../types';
import { clickEntry } from './filterOperations';
import { doneNotifications, filteredNotifications, searchText, startFilters } from './filterStores';
import { item, someone } from './fixtures/items';

/** GitHub alone in view, so the items arrive in the order given. */
const showItems = (items: NotificationItem[]) => githubNotifications.set(items);

describe('filter stores', () => {
  let texts: ReturnType<typeof memoryBackend>;
  let stop: (() => void) | undefined;

  beforeEach(() => {
    texts = memoryBackend();
    useStorageBackend(texts);
    resetStores();
    settings.update((current) => ({ ...current, providerView: 'github' }));
    searchText.set('');
  });
  afterEach(() => {
    stop?.();
    stop = undefined;
    useStorageBackend(webStorageBackend);
    resetStores();
  });

  it('loads the stored type flags and counts the items', () => {
    storage.set('type-filters', [true, false]);
    showItems([item({ type: 'issue' })]);
    stop = startFilters();
    expect(read(typeFilters).map((filter) => [filter.active, filter.number])).toEqual([
      [true, 0],
      [false, 1],
      [false, 0],
      [false, 0],
      [false, 0],
      [false, 0],
    ]);
  });

  it('builds and stores the person and repository lists only once the first sync has ended', () => {
    stop = startFilters();
    showItems([item({ creator: someone('ada') })]);
    expect(read(watchedPersons)).toEqual([]);
    expect(texts.entries()).toEqual({});
    loading.set(false);
    expect(read(watchedPersons).map((person) => person.login)).toEqual(['ada']);
    expect(storage.get('watched-persons')).toEqual(read(watchedPersons));
    expect(storage.get('watched-repos')).toEqual(read(watchedRepos));
    typeFilters.update((filters) => clickEntry(filters, (filter) => filter.type === 'pr', true));
    expect(storage.get('type-filters')).toEqual([true, false, false, false, false, false]);
  });

  it('keeps a flag the user changed through later rebuilds', () => {
    stop = startFilters();
    loading.set(false);
    showItems([item({ creator: someone('ada') })]);
    watchedPersons.update((list) => clickEntry(list, (person) => person.login === 'ada', false));
    showItems([item({ creator: someone('ada') }), item({ creator: someone('bob') })]);
    expect(read(watchedPersons).map((person) => [person.login, person.active])).toEqual([
      ['ada', false],
      ['bob', true],
    ]);
    expect(read(filteredNotifications).map((entry) => entry.creator?.login)).toEqual(['bob']);
  });

  it('refilters on the search text and on showOnlyOpen, in item order', () => {
    const fix = item({ title: 'Fix login' });
    const closed = item({ title: 'fix theme', opened: false });
    const other = item({ title: 'Add icons' });
    showItems([fix, closed, other]);
    searchText.set('FIX');
    expect(read(filteredNotifications)).toEqual([fix, closed]);
    settings.update((current) => ({ ...current, showOnlyOpen: true }));
    expect(read(filteredNotifications)).toEqual([fix]);
  });

  it('offers the done items of all items unless the filters apply to them', () => {
    const done = item({ status: 'done', title: 'hidden' });
    showItems([done, item()]);
    searchText.set('shown');
    expect(read(doneNotifications)).toEqual([done]);
    settings.update((current) => ({ ...current, applyFiltersForDone: true }));
    expect(read(doneNotifications)).toEqual([]);
  });

  it('filters once for a status change that keeps the counts and lists, and updates them for one that does not', () => {
    const ada = item({ creator: someone('ada') });
    const bob = item({ creator: someone('bob'), type: 'issue' });
    showItems([ada, bob]);
    stop = startFilters();
    loading.set(false);
    const notices = { types: 0, persons: 0, repos: 0, filtered: 0 };
    const stops = [
      typeFilters.subscribe(() => notices.types++),
      watchedPersons.subscribe(() => notices.persons++),
      watchedRepos.subscribe(() => notices.repos++),
      filteredNotifications.subscribe(() => notices.filtered++),
    ];
    Object.assign(notices, { types: 0, persons: 0, repos: 0, filtered: 0 });

    const adaRead = { ...ada, status: 'read' as const };
    showItems([adaRead, bob]);
    expect(notices).toEqual({ types: 0, persons: 0, repos: 0, filtered: 1 });
    expect(read(filteredNotifications)).toEqual([adaRead, bob]);

    showItems([{ ...ada, status: 'done' }, bob]);
    expect(read(typeFilters).map((filter) => filter.number)).toEqual([0, 1, 0, 0, 0, 0]);
    expect(read(watchedPersons).map((person) => [person.login, person.number])).toEqual([
      ['bob', 1],
    ]);
    expect(read(watchedRepos).map((repo) => repo.number)).toEqual([1]);
    stops.forEach((unsubscribe) => unsubscribe());
  });

  it('reads the stored lists again only when a change could alter them', () => {
    const reads: string[] = [];
    useStorageBackend({ ...texts, read: (key) => (reads.push(key), texts.read(key)) });
    const ada = item({ creator: someone('ada') });
    const bob = item({ creator: someone('bob') });
    showItems([ada, bob]);
    stop = startFilters();
    loading.set(false);
    const listReads = () => reads.filter((key) => key.startsWith('watched-')).length;
    const first = listReads();

    showItems([{ ...ada, status: 'read' }, bob]);
    showItems([{ ...ada, status: 'pinned' }, bob]);
    expect(listReads()).toBe(first);

    watchedPersons.update((list) => clickEntry(list, (person) => person.login === 'ada', false));
    showItems([{ ...ada, status: 'read' }, bob]);
    expect(listReads()).toBeGreaterThan(first);
    expect(read(watchedPersons).map((person) => [person.login, person.active])).toEqual([
      ['ada', false],
      ['bob', true],
    ]);

    showItems([ada, item({ creator: someone('cyd') })]);
    expect(read(watchedPersons).map((person) => person.login)).toEqual(['ada', 'cyd']);
  });

  it('stops rebuilding and storing the lists when stopped', () => {
    stop = startFilters();
    loading.set(false);
    stop();
    showItems([item({ creator: someone('ada') })]);
    expect(read(watchedPersons)).toEqual([]);
    expect(storage.get('watched-persons')).toEqual([]);
    expect(read(filteredNotifications)).toHaveLength(1);
  });

  it('reads malformed stored lists without stopping any store', () => {
    const flags = { active: false, muted: true, number: 0, avatar: '' };
    texts.write(
      'watched-persons',
      JSON.stringify([null, 7, { login: null }, { login: 'bob', from: 'github', ...flags }]),
    );
    texts.write('watched-repos', JSON.stringify([null, { id: '1296269', from: 'github' }]));
    texts.write('type-filters', JSON.stringify({ pr: true }));
    stop = startFilters();
    const seen: number[] = [];
    const stopWatching = filteredNotifications.subscribe((items) => seen.push(items.length));

    expect(() => loading.set(false)).not.toThrow();
    showItems([item({ creator: someone('ada') }), item({ creator: someone('bob') })]);
    searchText.set('Item');

    expect(read(watchedPersons).map((person) => [person.login, person.active])).toEqual([
      ['ada', true],
      ['bob', false],
    ]);
    expect(read(filteredNotifications).map((entry) => entry.creator?.login)).toEqual(['ada']);
    expect(seen.at(-1)).toBe(1);
    stopWatching();
  });
});
