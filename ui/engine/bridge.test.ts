import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  emit,
  invoke,
  invokeWithoutWaiting,
  isDesktop,
  listen,
  notify,
  open,
  platform,
  windowLabel,
} from './bridge';
import { type FakeBridge, installFakeBridge } from './testing/fakeBridge';

describe('bridge in a browser', () => {
  it('skips every call', async () => {
    const constructed = vi.fn();
    const holder = globalThis as { Notification?: unknown };
    holder.Notification = constructed;
    try {
      expect(isDesktop()).toBe(false);
      expect(windowLabel()).toBeNull();
      await expect(invoke('toggle_tray', { show: true })).resolves.toBeUndefined();
      await expect(invoke('plugin:autostart|is_enabled')).resolves.toBeUndefined();
      await expect(emit('theme', { theme: 'dark' })).resolves.toBeUndefined();
      await expect(open('https://example.test/x')).resolves.toBeUndefined();
      await expect(platform()).resolves.toBeUndefined();
      const unlisten = listen('settings', () => {});
      await expect(unlisten.ready).resolves.toBeUndefined();
      unlisten();
      notify('Title', 'Body');
      expect(constructed).not.toHaveBeenCalled();
    } finally {
      delete holder.Notification;
    }
  });
});

describe('bridge in the desktop shell', () => {
  let fake: FakeBridge;

  afterEach(() => {
    fake.uninstall();
    vi.restoreAllMocks();
  });

  it('sends commands with their arguments and returns the answers', async () => {
    fake = installFakeBridge({
      windowLabel: 'tray',
      commands: { update_tray: () => null, 'plugin:autostart|is_enabled': () => false },
    });
    expect(isDesktop()).toBe(true);
    expect(windowLabel()).toBe('tray');
    await expect(invoke('update_tray', { title: '3 unread' })).resolves.toBeNull();
    await expect(invoke('plugin:autostart|is_enabled')).resolves.toBe(false);
    expect(fake.invoked).toEqual([
      { name: 'update_tray', args: { title: '3 unread' } },
      { name: 'plugin:autostart|is_enabled', args: undefined },
    ]);
  });

  it('passes the shell rejection text on as the error message', async () => {
    fake = installFakeBridge();
    await expect(invoke('toggle_tray', { show: false })).rejects.toThrow(
      'command toggle_tray not found',
    );
  });

  it('writes failures of commands sent without waiting to the console', async () => {
    fake = installFakeBridge();
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    invokeWithoutWaiting('toggle_tray', { show: true });
    await vi.waitFor(() => expect(log).toHaveBeenCalledOnce());
    expect(String(log.mock.calls[0]?.[0])).toContain('command toggle_tray not found');
  });

  it('delivers broadcast events, the sender included, until unsubscribed', async () => {
    fake = installFakeBridge({ windowLabel: 'main' });
    const received: unknown[] = [];
    const unlisten = listen('theme', (record) => received.push(record));
    await unlisten.ready;
    await emit('theme', { theme: 'dark' });
    fake.sendFromShell('theme', { theme: 'light' });
    unlisten();
    await emit('theme', { theme: 'dark' });
    expect(received).toEqual([
      { event: 'theme', windowLabel: 'main', id: 1, payload: { theme: 'dark' } },
      { event: 'theme', windowLabel: null, id: 1, payload: { theme: 'light' } },
    ]);
    expect(fake.listenerCount()).toBe(0);
  });

  it('removes a listener unsubscribed before the shell confirmed it', async () => {
    fake = installFakeBridge();
    const handler = vi.fn();
    const unlisten = listen('notification-toggle:42', handler);
    unlisten();
    await unlisten.ready;
    expect(fake.listenerCount()).toBe(0);
    fake.sendFromShell('notification-toggle:42', { status: 'read' });
    expect(handler).not.toHaveBeenCalled();
  });

  it('writes a refused event name to the console instead of throwing', async () => {
    fake = installFakeBridge();
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const unlisten = listen('notification-toggle:a b', () => {});
    await unlisten.ready;
    expect(log).toHaveBeenCalledOnce();
    expect(() => unlisten()).not.toThrow();
  });

  it('opens addresses, reports the platform and posts notifications', async () => {
    fake = installFakeBridge({ platform: 'darwin' });
    await open('mailto:someone@example.test');
    await expect(open('file:///etc/passwd')).rejects.toThrow();
    await expect(platform()).resolves.toBe('darwin');
    notify('New notification', 'alice commented');
    expect(fake.opened).toEqual(['mailto:someone@example.test']);
    expect(fake.notifications).toEqual([
      { title: 'New notification', options: { body: 'alice commented' } },
    ]);
  });
});
