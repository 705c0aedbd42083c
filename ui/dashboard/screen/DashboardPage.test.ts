// @vitest-environment happy-dom
import { fireEvent, render, screen, waitFor } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { item } from '$engine/filters/fixtures/items';
import { installFakeBridge, type FakeBridge } from '$engine/testing/fakeBridge';
import { githubNotifications, loading, read, resetStores, settings } from '$engine/stores';
import type { Session } from '$engine/types';
import DashboardPage from './DashboardPage.svelte';

vi.mock('../widgets/logoPlayer', () => ({ playLogo: () => () => {} }));

const user = { name: 'Ada', login: 'ada', avatar: '' };
const session = (patch: Partial<Session> = {}) =>
  ({ githubUser: user, gitlabUser: null, ...patch }) as Session;

function hideSidebar(hidden: boolean) {
  settings.update((current) => ({ ...current, sidebarHidden: hidden }));
}

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };

describe('DashboardPage', () => {
  let bridge: FakeBridge | undefined;
  beforeEach(() => {
    holder.__NOTEWELL_CONFIG__ = {
      PUBLIC_SITE_URL: 'http://127.0.0.1:9000',
      GITHUB_API_URL: 'http://127.0.0.1:9001/api',
      GITHUB_WEB_URL: 'http://127.0.0.1:9001',
      GITLAB_DEFAULT_URL: 'http://127.0.0.1:9002',
    };
  });
  afterEach(() => {
    delete holder.__NOTEWELL_CONFIG__;
    bridge?.uninstall();
    bridge = undefined;
    resetStores();
  });

  it('shows the header and the columns, under the loading screen until the first sync ends', async () => {
    githubNotifications.set([item({ id: 'u1', status: 'unread' })]);
    const { container } = render(DashboardPage, { session: session() });
    const main = container.querySelector('main[data-page="dashboard"]');
    expect(main?.querySelector('header.header')?.hasAttribute('data-drag-region')).toBe(true);
    expect(screen.getByRole('heading', { name: 'Notifications' })).toBeTruthy();
    expect(screen.getAllByRole('region').map((region) => region.dataset.column)).toEqual([
      'Pinned',
      'Unread',
      'Read',
    ]);
    expect(container.querySelector('[data-item-id="u1"]')).toBeTruthy();
    expect(container.querySelector('[data-loading-screen]')).toBeTruthy();
    expect(container.querySelectorAll('.drag-region')).toHaveLength(1);

    loading.set(false);
    await tick();
    expect(container.querySelector('[data-loading-screen]')).toBeNull();
    expect(container.querySelectorAll('.drag-region')).toHaveLength(0);
  });

  it('offers "Show sidebar" only while the sidebar is hidden, and it shows the sidebar', async () => {
    hideSidebar(false);
    render(DashboardPage, { session: session() });
    expect(screen.queryByRole('button', { name: 'Show sidebar' })).toBeNull();

    hideSidebar(true);
    await tick();
    await fireEvent.click(screen.getByRole('button', { name: 'Show sidebar' }));
    expect(read(settings).sidebarHidden).toBe(false);
  });

  it.each([
    ['darwin', true, true],
    ['darwin', false, false],
    ['linux', true, false],
  ])(
    'on %s with the sidebar hidden %s, the left group is indented: %s',
    async (os, hidden, indented) => {
      bridge = installFakeBridge({ platform: os });
      hideSidebar(hidden);
      const { container } = render(DashboardPage, { session: session() });
      const left = container.querySelector('header.header .left');
      await waitFor(() => expect(left?.classList.contains('indented')).toBe(indented));
    },
  );

  it.each([
    ['github', 'github-login', session({ githubUser: null })],
    ['gitlab', 'gitlab-login', session()],
    ['gitlab', 'gitlab-repos', session({ gitlabUser: user })],
  ] as const)(
    'with providerView %s lacking its account or projects, the body is %s',
    (view, body, signedIn) => {
      settings.update((current) => ({ ...current, providerView: view, gitlabRepos: [] }));
      const { container } = render(DashboardPage, { session: signedIn });
      expect(container.querySelector('[data-body]')?.getAttribute('data-body')).toBe(body);
      expect(container.querySelector('[data-column]')).toBeNull();
    },
  );
});
