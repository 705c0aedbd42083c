// @vitest-environment happy-dom
import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gitlabItem, item } from '$engine/filters/fixtures/items';
import { githubNotifications, gitlabNotifications, resetStores, settings } from '$engine/stores';
import type { ViewMode } from '$engine/types';
import ColumnsView from './ColumnsView.svelte';

const markAll = vi.hoisted(() => vi.fn());
vi.mock('$engine/sync/columnActions', () => ({ markAll, dropOnColumn: vi.fn() }));

function show(viewMode: ViewMode) {
  settings.update((value) => ({ ...value, viewMode }));
  return render(ColumnsView);
}

const cardsIn = (element: HTMLElement) =>
  [...element.querySelectorAll<HTMLElement>('[data-item-id]')].map(
    (card) => `${card.dataset.from}:${card.dataset.itemId}`,
  );

const column = (title: string) => screen.getByRole('region', { name: title });

describe('ColumnsView', () => {
  beforeEach(() => {
    githubNotifications.set([
      item({ id: 'r1', status: 'read' }),
      item({ id: 'u1', status: 'unread' }),
      item({ id: 'd1', status: 'done' }),
      item({ id: 'p1', status: 'pinned' }),
    ]);
    gitlabNotifications.set([gitlabItem({ id: 'u2', status: 'unread' })]);
  });

  afterEach(() => {
    resetStores();
    markAll.mockClear();
  });

  it.each<ViewMode>(['Kanban', 'Kanban (vertical)'])(
    '%s: each column holds the items of its status with their count, done items nowhere',
    (viewMode) => {
      show(viewMode);
      const columns = screen.getAllByRole('region').map((region) => ({
        title: within(region).getByRole('heading').textContent,
        count: region.querySelector('header')?.textContent?.replace(/\s+/g, ' ').trim(),
        cards: cardsIn(region),
      }));
      expect(columns).toEqual([
        { title: 'Pinned', count: 'Pinned 1', cards: ['github:p1'] },
        { title: 'Unread', count: 'Unread 2 All', cards: ['github:u1', 'gitlab:u2'] },
        { title: 'Read', count: 'Read 1 All', cards: ['github:r1'] },
      ]);
    },
  );

  it('List: one list ordered pinned, unread, read, with no columns and no "All" buttons', () => {
    const { container } = show('List');
    expect(cardsIn(container)).toEqual(['github:p1', 'github:u1', 'gitlab:u2', 'github:r1']);
    expect(screen.queryAllByRole('region')).toEqual([]);
    expect(screen.queryByRole('button', { name: 'All' })).toBeNull();
  });

  it('"All" marks Unread read and Read done', async () => {
    show('Kanban');
    await fireEvent.click(within(column('Unread')).getByRole('button', { name: 'All' }));
    await fireEvent.click(within(column('Read')).getByRole('button', { name: 'All' }));
    expect(markAll.mock.calls).toEqual([['read'], ['done']]);
  });

  it('an empty column shows its placeholder and no "All" button, and follows the stores', async () => {
    githubNotifications.set([item({ id: 'p1', status: 'pinned' })]);
    gitlabNotifications.set([]);
    show('Kanban');
    for (const [title, text] of [
      ['Unread', 'New and unread notifications will appear here.'],
      ['Read', 'Click on the check icon to mark a notification as read.'],
    ] as const) {
      expect(within(column(title)).getByText(text)).toBeTruthy();
      expect(within(column(title)).queryByRole('button', { name: 'All' })).toBeNull();
    }

    githubNotifications.set([item({ id: 'r9', status: 'read' })]);
    await tick();
    expect(
      within(column('Pinned')).getByText('Click on the pin icon to mark a notification as pinned.'),
    ).toBeTruthy();
    expect(cardsIn(column('Read'))).toEqual(['github:r9']);
    expect(within(column('Read')).getByRole('button', { name: 'All' })).toBeTruthy();
  });

  it('switches layout when the view mode changes', async () => {
    const { container } = show('Kanban');
    settings.update((value) => ({ ...value, viewMode: 'List' }));
    await tick();
    expect(screen.queryAllByRole('region')).toEqual([]);
    expect(cardsIn(container)).toHaveLength(4);
  });
});
