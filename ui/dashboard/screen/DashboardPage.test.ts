// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { item } from '$engine/filters/fixtures/items';
import { githubNotifications, loading, resetStores } from '$engine/stores';
import DashboardPage from './DashboardPage.svelte';

vi.mock('../widgets/logoPlayer', () => ({ playLogo: () => () => {} }));

describe('DashboardPage', () => {
  afterEach(resetStores);

  it('shows the header and the columns, under the loading screen until the first sync ends', async () => {
    githubNotifications.set([item({ id: 'u1', status: 'unread' })]);
    const { container } = render(DashboardPage);
    const main = container.querySelector('main[data-page="dashboard"]');
    expect(main?.querySelector('header')?.hasAttribute('data-drag-region')).toBe(true);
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
});
