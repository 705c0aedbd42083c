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

  it('shows the placeholder, then each list the main window sends, at 15px', async () => {
    const page = render(TrayPage);
    expect(document.documentElement.style.fontSize).toBe('15px');
    expect(screen.getByText('Well done!')).toBeTruthy();
    await vi.waitFor(() => expect(shell.listenerCount()).toBe(3));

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
