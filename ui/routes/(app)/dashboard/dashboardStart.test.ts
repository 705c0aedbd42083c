// @vitest-environment happy-dom
import { render } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { paths } from '$accounts/gitlab/fixtures/gitlabFixtures';
import { storage } from '$engine/storage';
import { firstPage, gitlabApi, settle, workflowThread } from '$engine/sync/fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from '$engine/sync/fixtures/syncSetup';
import { loading, read } from '$engine/stores';
import DashboardRoute from './+page.svelte';

vi.mock('$dashboard/widgets/logoPlayer', () => ({ playLogo: () => () => {} }));

const gitlab = (path: string) => `${gitlabApi}${path}`;

describe('the dashboard route', () => {
  let world: SyncWorld;
  beforeEach(() => {
    world = setUpSync();
    world.providers
      .threads([workflowThread('1', '2024-05-01T10:00:00Z')])
      .answer(gitlab(paths.labels()), [])
      .answer(gitlab(paths.events()), []);
    storage.set('settings', { gitlabRepos: [{ url: 'http://gitlab.test/acme/web/app', id: 1 }] });
  });
  afterEach(() => tearDownSync(world));

  it('sends the first sync’s requests before its screen is built, and stops on leaving', async () => {
    const answer = globalThis.fetch;
    const screenBuiltAt = new Map<string, boolean>();
    vi.stubGlobal('fetch', (input: string, init?: RequestInit) => {
      screenBuiltAt.set(input, document.querySelector('[data-page="dashboard"]') !== null);
      return answer(input, init);
    });
    const { unmount } = render(DashboardRoute);
    expect(
      [firstPage(), gitlab(paths.labels()), gitlab(paths.events())].map((url) =>
        screenBuiltAt.get(url),
      ),
    ).toEqual([false, false, false]);
    await settle();
    expect(read(loading)).toBe(false);

    unmount();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(world.providers.gets(firstPage())).toHaveLength(1);
  });
});
