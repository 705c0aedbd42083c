// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetStores, settings } from '$engine/stores';
import type { ItemStatus as Status, ViewMode } from '$engine/types';
import ItemStatus from './ItemStatus.svelte';

const start = Date.parse('2026-03-01T12:00:00Z');

describe('ItemStatus', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(start);
  });

  afterEach(() => {
    vi.useRealTimers();
    resetStores();
  });

  it('recomputes the time text every 60 seconds, not in between, and stops when destroyed', async () => {
    const time = new Date(start - 59_000).toISOString();
    const { unmount } = render(ItemStatus, { item: { status: 'read', time } });
    expect(screen.getByText('59s')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(59_999);
    expect(screen.getByText('59s')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(1);
    expect(screen.getByText('1m')).toBeTruthy();
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each<[Status, ViewMode, boolean, string | null]>([
    ['pinned', 'List', false, 'pinned'],
    ['unread', 'List', false, 'unread'],
    ['read', 'List', false, null],
    ['done', 'List', false, null],
    ['pinned', 'Kanban', false, null],
    ['unread', 'Kanban (vertical)', false, null],
    ['pinned', 'Kanban', true, 'pinned'],
    ['unread', 'Kanban', true, 'unread'],
  ])('status %s in view %s (tray: %s) shows marker %s', (status, viewMode, inTray, marker) => {
    settings.update((record) => ({ ...record, viewMode }));
    const item = { status, time: new Date(start).toISOString() };
    const { container } = render(ItemStatus, { item, inTray });
    const shown = container.querySelector<HTMLElement>('[data-marker]');
    expect(shown?.dataset.marker ?? null).toBe(marker);
  });
});
