// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { writable } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fetchError, resetStores } from '$engine/stores';
import SyncIndicator from './SyncIndicator.svelte';

function fakeSources() {
  return {
    synced: writable(true),
    syncTime: writable(12),
    fetchError: writable<string | null>(null),
    storageProblem: writable<string | null>(null),
    connection: new EventTarget(),
  };
}

function pill(): HTMLElement {
  return screen.getByRole('status');
}

describe('SyncIndicator', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  afterEach(() => {
    vi.useRealTimers();
    resetStores();
  });

  it('adds the seconds only while hovered, and follows the counter', async () => {
    const sources = fakeSources();
    render(SyncIndicator, { sources });
    expect(pill().textContent?.trim()).toBe('Synced');
    await fireEvent.mouseEnter(pill());
    expect(pill().textContent?.trim()).toBe('Synced 12s ago');
    sources.syncTime.set(13);
    await vi.advanceTimersByTimeAsync(0);
    expect(pill().textContent?.trim()).toBe('Synced 13s ago');
    await fireEvent.mouseLeave(pill());
    expect(pill().textContent?.trim()).toBe('Synced');
  });

  it('turns the arrows while a sync runs', async () => {
    const sources = fakeSources();
    render(SyncIndicator, { sources });
    sources.synced.set(false);
    await vi.advanceTimersByTimeAsync(0);
    expect(pill().dataset.sync).toBe('syncing');
    expect(pill().textContent?.trim()).toBe('Syncing...');
    expect(pill().querySelector('[data-picture="sync"]')).toBeTruthy();
  });

  it('shows the error and the storage problem in a hover tooltip after 500 ms', async () => {
    const sources = fakeSources();
    sources.fetchError.set('Bad credentials');
    sources.storageProblem.set('The storage is full.');
    render(SyncIndicator, { sources });
    expect(pill().dataset.sync).toBe('error');
    expect(screen.getByText('An error occurred')).toBeTruthy();
    await fireEvent.mouseEnter(pill().parentElement!);
    await vi.advanceTimersByTimeAsync(500);
    const popover = document.querySelector('.popover')!;
    expect(popover.textContent).toContain('Bad credentials');
    expect(popover.textContent).toContain('The storage is full.');
  });

  it('reads "No internet" offline until the window is back online', async () => {
    const sources = fakeSources();
    sources.fetchError.set('fetch failed');
    render(SyncIndicator, { sources });
    sources.connection.dispatchEvent(new Event('offline'));
    await vi.advanceTimersByTimeAsync(0);
    expect(pill().textContent?.trim()).toBe('No internet');
    sources.connection.dispatchEvent(new Event('online'));
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.getByText('An error occurred')).toBeTruthy();
    sources.fetchError.set(null);
    await vi.advanceTimersByTimeAsync(0);
    expect(pill().textContent?.trim()).toBe('Synced');
  });

  it("reads the app's stores and the window's events by default, and stops listening", async () => {
    const removed = vi.spyOn(window, 'removeEventListener');
    fetchError.set('fetch failed');
    const { unmount } = render(SyncIndicator);
    window.dispatchEvent(new Event('offline'));
    await vi.advanceTimersByTimeAsync(0);
    expect(pill().textContent?.trim()).toBe('No internet');
    unmount();
    expect(removed).toHaveBeenCalledWith('offline', expect.any(Function));
    expect(removed).toHaveBeenCalledWith('online', expect.any(Function));
  });
});
