import { beforeEach, describe, expect, it } from 'vitest';
import {
  createDefaultSettings,
  defaultSettings,
  fetchError,
  loading,
  read,
  resetStores,
  settings,
  theme,
  typeFilters,
} from './stores';

describe('stores', () => {
  beforeEach(resetStores);

  it('starts with the documented initial values', () => {
    expect(read(theme)).toBe('light');
    expect(read(loading)).toBe(true);
    expect(read(fetchError)).toBeNull();
    expect(read(typeFilters).map((f) => [f.name, f.type, f.active, f.number])).toEqual([
      ['Pull requests', 'pr', true, 0],
      ['Issues', 'issue', true, 0],
      ['Commits', 'commit', true, 0],
      ['Workflows', 'workflow', true, 0],
      ['Discussions', 'discussion', true, 0],
      ['Releases', 'release', true, 0],
    ]);
  });

  it('keeps the settings defaults in their field order', () => {
    expect(Object.entries(read(settings))).toEqual([
      ['theme', 'System'],
      ['activateNotifications', true],
      ['readWhenOpenInBrowser', true],
      ['notificationNumber', 50],
      ['sidebarHidden', false],
      ['showOnlyOpen', false],
      ['pats', []],
      ['prioritySorting', true],
      ['showPriority', true],
      ['providerView', 'both'],
      ['applyFiltersForDone', false],
      ['viewMode', 'Kanban'],
      ['activeTray', true],
      ['gitlabRepos', []],
      ['gitlabOnlyInvolved', true],
      ['markClosedAsDone', false],
      ['startAtLogin', true],
    ]);
  });

  it('calls a subscriber at once, then after every replace and update', () => {
    const seen: (string | null)[] = [];
    const stop = fetchError.subscribe((value) => seen.push(value));
    fetchError.set('500');
    fetchError.update((old) => (old === '500' ? null : old));
    stop();
    fetchError.set('404');
    expect(seen).toEqual([null, '500', null]);
  });

  it('never lets a change of the settings store reach the frozen defaults', () => {
    settings.update((s) => {
      s.pats.push({ owner: 'acme', token: 't' });
      return s;
    });
    expect(defaultSettings.pats).toEqual([]);
    expect(createDefaultSettings().pats).toEqual([]);
    resetStores();
    expect(read(settings).pats).toEqual([]);
  });
});
