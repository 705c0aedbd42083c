import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadSettings, type SettingsLoad } from './settings';
import { storage, useStorageBackend } from './storage';
import { memoryBackend, webStorageBackend } from './storageBackend';
import { defaultSettings, read, resetStores, settings } from './stores';
import { installFakeBridge } from './testing/fakeBridge';
import type { AccountUser } from './types';

const githubUser: AccountUser = { name: 'Ada', login: 'ada', avatar: 'https://a.test/ada.png' };

describe('settings load and save', () => {
  let texts: ReturnType<typeof memoryBackend>;
  let load: SettingsLoad | undefined;

  beforeEach(() => {
    resetStores();
    texts = memoryBackend();
    useStorageBackend(texts);
  });

  afterEach(() => {
    load?.stopSaving();
    load = undefined;
    useStorageBackend(webStorageBackend);
  });

  it('overlays the stored record on the defaults', () => {
    const stored: Record<string, unknown> = {
      ...defaultSettings,
      theme: 'Dark',
      notificationNumber: 100,
      pats: [{ owner: 'acme', token: 'github_pat_1' }],
      providerView: 'github',
    };
    delete stored.viewMode;
    storage.set('settings', stored);

    load = loadSettings({ githubUser: null });

    expect(load.firstRun).toBe(false);
    expect(read(settings)).toEqual({ ...stored, viewMode: 'Kanban' });
  });

  it('loads a stored record with a malformed field: that field at its default, the rest kept', () => {
    storage.set('settings', { theme: 'Dark', gitlabRepos: null, notificationNumber: '75' });
    load = loadSettings({ githubUser });
    expect(load.firstRun).toBe(false);
    expect(read(settings)).toEqual({ ...defaultSettings, theme: 'Dark', gitlabRepos: [] });
  });

  it.each([
    ['a GitHub user', { githubUser }, 'github'],
    ['only a GitLab user', { githubUser: null }, 'gitlab'],
    ['no session at all', null, 'gitlab'],
  ])('on a first run with %s, shows that provider', (_case, session, view) => {
    load = loadSettings(session);
    expect(load.firstRun).toBe(true);
    expect(read(settings).providerView).toBe(view);
    expect(read(settings).viewMode).toBe('Kanban');
  });

  it('stores the record of a first run, so the next load is not one', () => {
    load = loadSettings({ githubUser });
    load.stopSaving();
    expect(storage.get('settings')).toEqual({ ...defaultSettings, providerView: 'github' });
    load = loadSettings({ githubUser });
    expect(load.firstRun).toBe(false);
  });

  it.each([
    ['empty text', ''],
    ['text that is not JSON', 'garbage{'],
    ['a list', '[1,2]'],
    ['null', 'null'],
  ])('treats stored %s as a first run', (_case, text) => {
    texts.write('settings', text);
    load = loadSettings({ githubUser });
    expect(load.firstRun).toBe(true);
    expect(read(settings).providerView).toBe('github');
  });

  it('writes nothing at load, then the whole record at every change', () => {
    storage.set('settings', { theme: 'Light' });
    load = loadSettings({ githubUser });
    expect(texts.read('settings')).toBe('{"theme":"Light"}');

    settings.update((s) => ({ ...s, sidebarHidden: true }));

    expect(storage.get('settings')).toEqual({
      ...defaultSettings,
      theme: 'Light',
      sidebarHidden: true,
    });
    load.stopSaving();
    settings.update((s) => ({ ...s, sidebarHidden: false }));
    expect(storage.get('settings')).toMatchObject({ sidebarHidden: true });
  });

  it('shows or removes the tray icon from the setting inside the desktop shell', async () => {
    const fake = installFakeBridge({ commands: { toggle_tray: () => null } });
    try {
      storage.set('settings', { activeTray: false });
      load = loadSettings({ githubUser });
      await vi.waitFor(() =>
        expect(fake.invoked).toEqual([{ name: 'toggle_tray', args: { show: false } }]),
      );
    } finally {
      fake.uninstall();
    }
  });
});
