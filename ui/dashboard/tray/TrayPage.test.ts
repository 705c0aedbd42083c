// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { item } from '$engine/filters/fixtures/items';
import { resetStores } from '$engine/stores';
import { installFakeBridge, type FakeBridge } from '$engine/testing/fakeBridge';
import TrayPage from './TrayPage.svelte';

describe('TrayPage', () => {
  let shell: FakeBridge;
  beforeEach(() => {
    shell = installFakeBridge({ windowLabel: 'tray' });
    history.replaceState(null, '', '/tray');
  });
  afterEach(() => {
    shell.uninstall();
    history.replaceState(null, '', '/');
    document.documentElement.style.fontSize = '';
    resetStores();
  });

  it('shows nothing until the first list, then each list the main window sends, at 15px', async () => {
    const page = render(TrayPage);
    expect(document.documentElement.style.fontSize).toBe('15px');
    await vi.waitFor(() => expect(shell.listenerCount()).toBe(3));
    // Told nothing yet: neither the "all done" placeholder nor a list.
    expect(screen.queryByText('Well done!')).toBeNull();
    expect(page.container.querySelector('.list')).toBeNull();

    shell.sendFromShell('notifications', { notifications: [] });
    await tick();
    expect(screen.getByText('Well done!')).toBeTruthy();

    const read = item({ id: '1', status: 'read', title: 'Read one' });
    const pinned = item({ id: '2', status: 'pinned', title: 'Pinned one' });
    shell.sendFromShell('notifications', { notifications: [read, pinned] });
    await tick();
    const ids = [...page.container.querySelectorAll<HTMLElement>('[data-item-id]')].map(
      (entry) => entry.dataset.itemId,
    );
    expect(ids).toEqual(['2', '1']);
    expect(page.container.querySelector('[data-item-id="2"] [data-marker="pinned"]')).toBeTruthy();

    page.unmount();
    expect(shell.listenerCount()).toBe(0);
    expect(document.documentElement.style.fontSize).toBe('');
  });
});
