import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { searchText, startFilters } from '../filters/filterStores';
import { gitlabItem, item } from '../filters/fixtures/items';
import { githubNotifications, gitlabNotifications, read, resetStores, settings } from '../stores';
import { installConfig } from '../testing/fakeFetch';
import type { ItemStatus, ProviderView } from '../types';
import { dropOnColumn, markAll } from './columnActions';
import type { ColumnTitle } from './displayedItems';
import { fakeProviders, githubApi, settle, type FakeProviders } from './fixtures/fakeProviders';

const statuses = () => [
  ...read(githubNotifications).map((entry) => `${entry.id}:${entry.status}`),
  ...read(gitlabNotifications).map((entry) => `${entry.id}:${entry.status}`),
];
const remote = (providers: FakeProviders) =>
  providers.requests.map((request) => `${request.method} ${request.url} ${request.body ?? ''}`);

describe('column actions', () => {
  let providers: FakeProviders;
  let stops: (() => void)[];
  beforeEach(() => {
    resetStores();
    installConfig();
    providers = fakeProviders()
      .answer(`${githubApi}notifications/threads/1`, undefined, 205, 'PATCH')
      .answer(`${githubApi}notifications`, undefined, 205, 'PUT');
    stops = [startFilters()];
  });
  afterEach(() => {
    stops.forEach((stop) => stop());
    searchText.set('');
    vi.unstubAllGlobals();
    resetStores();
  });

  describe('dropOnColumn', () => {
    it.each<[ColumnTitle, ItemStatus, ItemStatus, string[]]>([
      ['Pinned', 'unread', 'pinned', []],
      ['Unread', 'read', 'unread', []],
      ['Read', 'read', 'read', ['PATCH http://github-api.test/notifications/threads/1 ']],
    ])('on %s: a GitHub item %s becomes %s', async (column, from, to, calls) => {
      githubNotifications.set([item({ id: '1', status: from })]);
      dropOnColumn('1', column);
      await settle();
      expect(statuses()).toEqual([`1:${to}`]);
      expect(remote(providers)).toEqual(calls);
    });

    it('finds a GitLab item and tells nobody', async () => {
      gitlabNotifications.set([gitlabItem({ id: '5', status: 'unread' })]);
      dropOnColumn('5', 'Read');
      await settle();
      expect(statuses()).toEqual(['5:read']);
      expect(providers.requests).toEqual([]);
    });
  });

  describe('markAll', () => {
    beforeEach(() => {
      githubNotifications.set([
        item({ id: '1', status: 'unread' }),
        item({ id: '2', status: 'read' }),
        item({ id: 'hidden', status: 'unread', title: 'filtered out' }),
      ]);
      gitlabNotifications.set([
        gitlabItem({ id: '1', status: 'read', time: '2024-05-02T00:00:00Z' }),
        gitlabItem({ id: '3', status: 'unread' }),
      ]);
    });

    it.each<[ProviderView, 'read' | 'done', string[], boolean]>([
      ['both', 'read', ['1:read', '2:read', 'hidden:unread', '1:read', '3:read'], true],
      ['github', 'done', ['1:unread', '2:done', 'hidden:unread', '1:read', '3:unread'], true],
      ['gitlab', 'done', ['1:unread', '2:read', 'hidden:unread', '1:done', '3:unread'], false],
    ])(
      'in view %s, "%s" changes the column of the providers in view',
      async (view, kind, after, put) => {
        settings.update((s) => ({ ...s, providerView: view }));
        searchText.set('item');
        markAll(kind);
        await settle();
        expect(statuses()).toEqual(after);
        expect(remote(providers)).toEqual(
          put ? ['PUT http://github-api.test/notifications {"read":true}'] : [],
        );
        searchText.set('');
      },
    );
  });
});
