// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gitlabItem } from '$engine/filters/fixtures/items';
import { gitlabNotifications, read, resetStores } from '$engine/stores';
import { installFakeBridge, type FakeBridge } from '$engine/testing/fakeBridge';
import type { ItemStatus } from '$engine/types';
import NotificationCard from './NotificationCard.svelte';

const url = 'https://gitlab.com/acme/web/app/-/issues/7';

const actionNames = async (container: HTMLElement) => {
  await fireEvent.mouseEnter(container.querySelector('[role="toolbar"]')!);
  return [...container.querySelectorAll('[role="toolbar"] button')].map((button) =>
    button.getAttribute('aria-label'),
  );
};

describe('NotificationCard', () => {
  let browserOpen: ReturnType<typeof vi.fn>;
  beforeEach(() => {
    browserOpen = vi.fn();
    vi.stubGlobal('open', browserOpen);
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    history.replaceState(null, '', '/');
    resetStores();
  });

  it.each<[ItemStatus, string[]]>([
    ['unread', ['Mark as read', 'Mark as done', 'Pin', 'Open in browser', 'Mute']],
    ['read', ['Mark as done', 'Mark as unread', 'Pin', 'Open in browser', 'Mute']],
    ['pinned', ['Mark as done', 'Unpin', 'Open in browser', 'Mute']],
    ['done', ['Restore', 'Open in browser', 'Mute']],
  ])('a %s issue expands to %j', async (status, expected) => {
    const { container } = render(NotificationCard, {
      data: gitlabItem({ status, type: 'issue', url }),
    });
    expect(container.querySelectorAll('[role="toolbar"] button')).toHaveLength(1);
    expect(await actionNames(container)).toEqual(expected);
  });

  it('collapses 200 ms after the pointer leaves, unless it comes back', async () => {
    vi.useFakeTimers();
    const { container } = render(NotificationCard, { data: gitlabItem() });
    const area = container.querySelector('[role="toolbar"]')!;
    const count = () => area.querySelectorAll('button').length;
    await fireEvent.mouseEnter(area);
    expect(count()).toBeGreaterThan(1);
    await fireEvent.mouseLeave(area);
    await vi.advanceTimersByTimeAsync(150);
    await fireEvent.mouseEnter(area);
    await vi.advanceTimersByTimeAsync(200);
    expect(count()).toBeGreaterThan(1);
    await fireEvent.mouseLeave(area);
    await vi.advanceTimersByTimeAsync(199);
    expect(count()).toBeGreaterThan(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(count()).toBe(1);
  });

  it('wraps the title only when the pointer stays 200 ms on it', async () => {
    vi.useFakeTimers();
    const { container } = render(NotificationCard, { data: gitlabItem({ url }) });
    const title = container.querySelector('.title-line')!;
    await fireEvent.mouseEnter(title);
    await vi.advanceTimersByTimeAsync(150);
    await fireEvent.mouseLeave(title);
    await vi.advanceTimersByTimeAsync(100);
    expect(title.classList.contains('notification-hover')).toBe(false);
    await fireEvent.mouseEnter(title);
    await vi.advanceTimersByTimeAsync(200);
    expect(title.classList.contains('notification-hover')).toBe(true);
    await fireEvent.mouseLeave(title);
    expect(title.classList.contains('notification-hover')).toBe(false);
  });

  it('opens on release (reading the item), the repository without reading, and a click opens nothing more', async () => {
    const unread = gitlabItem({ id: '7', url, title: 'Crash on start' });
    gitlabNotifications.set([unread]);
    render(NotificationCard, { data: unread });
    const title = screen.getByText('Crash on start').closest('button')!;
    await fireEvent.mouseUp(screen.getByText('acme/app'));
    expect(read(gitlabNotifications)[0]?.status).toBe('unread');
    await fireEvent.mouseUp(title);
    await fireEvent.click(title, { detail: 1 });
    expect(browserOpen.mock.calls).toEqual([
      ['https://gitlab.com/acme/web/app', '_blank'],
      [url, '_blank'],
    ]);
    expect(read(gitlabNotifications)[0]?.status).toBe('read');
  });

  it('while dragged opens nothing, reads nothing and has no actions', async () => {
    const unread = gitlabItem({ id: '7', url, title: 'Crash on start' });
    gitlabNotifications.set([unread]);
    const { container } = render(NotificationCard, { data: unread, dragged: true });
    await fireEvent.mouseUp(screen.getByText('Crash on start'));
    await fireEvent.mouseUp(screen.getByRole('button', { name: 'Open Crash on start' }));
    await fireEvent.mouseUp(screen.getByText('acme/app'));
    expect(browserOpen).not.toHaveBeenCalled();
    expect(read(gitlabNotifications)[0]?.status).toBe('unread');
    expect(container.querySelector('[role="toolbar"]')).toBeNull();
    expect(container.querySelector('.card')!.classList.contains('dragged')).toBe(true);
  });

  it('opens nothing for an item without url', async () => {
    render(NotificationCard, { data: gitlabItem({ url: undefined, title: 'No page' }) });
    await fireEvent.mouseUp(screen.getByText('No page'));
    expect(browserOpen).not.toHaveBeenCalled();
  });

  it('applies an action in the main window and flips the mute button at once', async () => {
    const item = gitlabItem({ id: '7', type: 'issue', status: 'read' });
    gitlabNotifications.set([item]);
    const { container } = render(NotificationCard, { data: item });
    expect(container.querySelector('.card')!.classList.contains('read')).toBe(true);
    await actionNames(container);
    await fireEvent.click(screen.getByRole('button', { name: 'Mute' }));
    expect(screen.getByRole('button', { name: 'Muted' })).toBeTruthy();
    await fireEvent.click(screen.getByRole('button', { name: 'Pin' }));
    expect(read(gitlabNotifications)[0]).toMatchObject({ status: 'pinned', muted: true });
  });

  describe('between the windows', () => {
    let bridge: FakeBridge;
    afterEach(() => bridge.uninstall());

    it('in the tray emits the action and changes nothing, not even the mute button', async () => {
      bridge = installFakeBridge({ windowLabel: 'tray' });
      history.replaceState(null, '', '/tray');
      const item = gitlabItem({ id: '7', type: 'pr', status: 'unread' });
      gitlabNotifications.set([item]);
      const { container } = render(NotificationCard, { data: item });
      expect(container.querySelector('[data-marker="unread"]')).toBeTruthy();
      await actionNames(container);
      await fireEvent.click(screen.getByRole('button', { name: 'Pin' }));
      await fireEvent.click(screen.getByRole('button', { name: 'Mute' }));
      expect(screen.getByRole('button', { name: 'Mute' })).toBeTruthy();
      expect(read(gitlabNotifications)[0]).toMatchObject({ status: 'unread', muted: false });
      expect(bridge.emitted).toEqual([
        { event: 'notification-toggle:7', payload: { status: 'pinned', from: 'gitlab' } },
        { event: 'notification-toggle:7', payload: { status: 'muted', from: 'gitlab' } },
      ]);
      expect(bridge.listenerCount()).toBe(0);
    });

    it('in the main window does not listen for the tray: the engine does', async () => {
      bridge = installFakeBridge({ windowLabel: 'main' });
      const item = gitlabItem({ id: '7' });
      gitlabNotifications.set([item]);
      render(NotificationCard, { data: item });
      await Promise.resolve();
      expect(bridge.listenerCount()).toBe(0);
    });
  });

  it('hangs the "Previously" tab under the card', () => {
    const { container } = render(NotificationCard, {
      data: gitlabItem({
        previously: { author: { login: 'octo' }, description: '*commented*' },
      }),
    });
    const tab = container.querySelector('.previously')!;
    expect(tab.textContent?.replace(/\s+/g, ' ').trim()).toBe('Previously, octo commented');
    expect(tab.querySelector('.small')).toBeTruthy();
    expect(tab.previousElementSibling?.classList.contains('card')).toBe(true);
  });
});
