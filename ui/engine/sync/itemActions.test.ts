import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gitlabItem, item } from '../filters/fixtures/items';
import { githubNotifications, gitlabNotifications, read, resetStores, settings } from '../stores';
import { installFakeBridge } from '../testing/fakeBridge';
import { installConfig } from '../testing/fakeFetch';
import type { ItemAction, ItemStatus } from '../types';
import { githubApi, fakeProviders, settle, type FakeProviders } from './fixtures/fakeProviders';
import { latestAfterAction } from './afterPaint';
import { applyItemAction, openInBrowser, requestItemAction } from './itemActions';

const patches = (providers: FakeProviders) =>
  providers.requests.filter((request) => request.method === 'PATCH').map((request) => request.url);

describe('item actions', () => {
  let providers: FakeProviders;
  beforeEach(() => {
    resetStores();
    installConfig();
    providers = fakeProviders();
    providers.answer(`${githubApi}notifications/threads/7`, undefined, 205, 'PATCH');
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    resetStores();
  });

  describe('applyItemAction', () => {
    // The request leaves once the action's frame is drawn; settle() runs on real immediates.
    let frames: FrameRequestCallback[];
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
      frames = [];
      vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
        frames.push(callback);
        return frames.length;
      });
    });
    afterEach(() => {
      vi.runOnlyPendingTimers();
      vi.useRealTimers();
    });
    const afterFrame = async () => {
      frames.splice(0).forEach((callback) => callback(0));
      vi.advanceTimersByTime(0);
      await settle();
    };

    it.each<[ItemStatus, ItemAction, ItemStatus, boolean]>([
      ['unread', 'read', 'read', true],
      ['unread', 'done', 'done', true],
      ['unread', 'pinned', 'pinned', true],
      ['unread', 'muted', 'unread', false],
      ['read', 'done', 'done', false],
      ['pinned', 'pinned', 'unread', false],
      ['done', 'done', 'read', false],
      ['read', 'unread', 'unread', false],
    ])(
      'a GitHub item %s, action %s: %s, marked read upstream %s',
      async (from, action, to, patched) => {
        githubNotifications.set([item({ id: '7', status: from })]);
        applyItemAction('7', 'github', action);
        expect(read(githubNotifications)[0]?.status).toBe(to);
        await settle();
        expect(patches(providers)).toEqual([]);
        await afterFrame();
        expect(patches(providers)).toEqual(patched ? [`${githubApi}notifications/threads/7`] : []);
      },
    );

    it('changes the status even when GitHub refuses the call', async () => {
      providers.answer(`${githubApi}notifications/threads/7`, { message: 'x' }, 500, 'PATCH');
      githubNotifications.set([item({ id: '7' })]);
      applyItemAction('7', 'github', 'read');
      await afterFrame();
      expect(read(githubNotifications)[0]?.status).toBe('read');
    });

    it('sends the read after a short wait when no frame comes', async () => {
      githubNotifications.set([item({ id: '7' })]);
      applyItemAction('7', 'github', 'read');
      vi.advanceTimersByTime(latestAfterAction - 1);
      await settle();
      expect(patches(providers)).toEqual([]);
      vi.advanceTimersByTime(1);
      await settle();
      expect(patches(providers)).toEqual([`${githubApi}notifications/threads/7`]);
    });

    it('sends the reads of the actions before a frame at once when the page hides', async () => {
      const page = new EventTarget();
      vi.stubGlobal('addEventListener', page.addEventListener.bind(page));
      vi.stubGlobal('removeEventListener', page.removeEventListener.bind(page));
      providers.answer(`${githubApi}notifications/threads/8`, undefined, 205, 'PATCH');
      githubNotifications.set([item({ id: '7' }), item({ id: '8' })]);
      applyItemAction('7', 'github', 'read');
      applyItemAction('8', 'github', 'done');
      page.dispatchEvent(new Event('pagehide'));
      await settle();
      const sent = [`${githubApi}notifications/threads/7`, `${githubApi}notifications/threads/8`];
      expect(patches(providers)).toEqual(sent);
      // Sent as the page goes: only a keepalive request outlives it.
      expect(providers.requests.every((request) => request.keepalive)).toBe(true);
      await afterFrame();
      page.dispatchEvent(new Event('pagehide'));
      await settle();
      expect(patches(providers)).toEqual(sent);
    });

    it('never calls anything remote for a GitLab item', async () => {
      gitlabNotifications.set([gitlabItem({ id: '7' })]);
      applyItemAction('7', 'gitlab', 'muted');
      await afterFrame();
      expect(read(gitlabNotifications)[0]?.muted).toBe(true);
      expect(providers.requests).toEqual([]);
    });
  });

  describe('between the windows', () => {
    it('in the tray window hands the action to the main window and changes nothing', async () => {
      const tray = installFakeBridge({ windowLabel: 'tray' });
      const unread = item({ id: '7' });
      githubNotifications.set([unread]);
      requestItemAction(unread, 'pinned');
      await settle();
      expect(tray.emitted).toEqual([
        { event: 'notification-toggle:7', payload: { status: 'pinned', from: 'github' } },
      ]);
      expect(read(githubNotifications)[0]).toBe(unread);
      expect(providers.requests).toEqual([]);
      tray.uninstall();
    });
  });

  describe('openInBrowser', () => {
    it.each([
      [true, 'read'],
      [false, 'unread'],
    ])('with readWhenOpenInBrowser %s an unread item becomes %s', async (setting, status) => {
      const shell = installFakeBridge();
      settings.update((s) => ({ ...s, readWhenOpenInBrowser: setting }));
      const unread = gitlabItem({ id: '7', url: 'https://gitlab.com/acme/web/app/-/issues/7' });
      gitlabNotifications.set([unread]);
      openInBrowser(unread);
      await settle();
      expect(shell.opened).toEqual([unread.url]);
      expect(read(gitlabNotifications)[0]?.status).toBe(status);
      shell.uninstall();
    });

    it('opens a new tab in a browser and nothing for an item without url', () => {
      const open = vi.fn();
      vi.stubGlobal('open', open);
      openInBrowser(gitlabItem({ url: 'https://gitlab.com/x' }));
      openInBrowser(gitlabItem({ url: undefined }));
      expect(open.mock.calls).toEqual([['https://gitlab.com/x', '_blank']]);
    });
  });
});
