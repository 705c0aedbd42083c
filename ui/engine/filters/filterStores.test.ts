import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { storage, useStorageBackend } from '../storage';
import { memoryBackend, webStorageBackend } from '../storageBackend';
import {
  allNotifications,
  filteredNotifications,
  loading,
  read,
  resetStores,
  settings,
  typeFilters,
  watchedPersons,
  watchedRepos,
} from '../stores';
import { clickEntry } from './filterOperations';
import { doneNotifications, searchText, startFilters } from './filterStores';
import { item, someone } from './fixtures/items';

describe('startFilters', () => {
  let texts: ReturnType<typeof memoryBackend>;
  let stop: () => void;
  beforeEach(() => {
    texts = memoryBackend();
    useStorageBackend(texts);
    resetStores();
    searchText.set('');
  });
  afterEach(() => {
    stop?.();
    useStorageBackend(webStorageBackend);
    resetStores();
  });

  it('loads the stored type flags and counts the items', () => {
    storage.set('type-filters', [true, false]);
    allNotifications.set([item({ type: 'issue' })]);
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
    allNotifications.set([item({ creator: someone('ada') })]);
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
    allNotifications.set([item({ creator: someone('ada') })]);
    watchedPersons.update((list) => clickEntry(list, (person) => person.login === 'ada', false));

    allNotifications.set([item({ creator: someone('ada') }), item({ creator: someone('bob') })]);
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
    stop = startFilters();
    allNotifications.set([fix, closed, other]);
    searchText.set('FIX');
    expect(read(filteredNotifications)).toEqual([fix, closed]);
    settings.update((current) => ({ ...current, showOnlyOpen: true }));
    expect(read(filteredNotifications)).toEqual([fix]);
  });

  it('offers the done items of all items unless the filters apply to them', () => {
    const done = item({ status: 'done', title: 'hidden' });
    stop = startFilters();
    allNotifications.set([done, item()]);
    searchText.set('shown');
    expect(read(doneNotifications)).toEqual([done]);
    settings.update((current) => ({ ...current, applyFiltersForDone: true }));
    expect(read(doneNotifications)).toEqual([]);
  });

  it('stops following the items when stopped', () => {
    stop = startFilters();
    stop();
    allNotifications.set([item()]);
    expect(read(filteredNotifications)).toEqual([]);
  });
});
