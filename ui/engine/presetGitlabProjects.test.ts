import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { presetGitlabProjects } from './presetGitlabProjects';
import { loadSettings, type SettingsLoad } from './settings';
import { storage, useStorageBackend } from './storage';
import { memoryBackend, webStorageBackend } from './storageBackend';
import { read, resetStores, settings } from './stores';

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };
const api = { url: 'http://127.0.0.1:9/platform/api', id: 4021 };
const web = { url: 'http://127.0.0.1:9/platform/web', id: 4022 };

function presetOf(value: unknown): void {
  holder.__NOTEWELL_CONFIG__ = { GITLAB_PRESET_PROJECTS: value };
}

describe('preset GitLab projects', () => {
  let load: SettingsLoad | undefined;

  beforeEach(() => {
    resetStores();
    useStorageBackend(memoryBackend());
  });

  afterEach(() => {
    load?.stopSaving();
    load = undefined;
    delete holder.__NOTEWELL_CONFIG__;
    useStorageBackend(webStorageBackend);
  });

  it.each([
    ['no value', undefined, []],
    ['text that is not JSON', '[{"url":', []],
    ['JSON that is not a list', JSON.stringify({ url: api.url, id: 1 }), []],
    ['a value that is not text', [api], []],
    [
      'malformed and repeated entries',
      JSON.stringify([api, { url: 7, id: 1 }, { url: 'x' }, null, web, { ...api, url: 'y' }]),
      [api, web],
    ],
  ])('reads %s', (_case, value, expected) => {
    presetOf(value);
    expect(presetGitlabProjects()).toEqual(expected);
  });

  it('fills a new profile, which is then no first run, shows both providers and is stored', () => {
    presetOf(JSON.stringify([api, web]));
    load = loadSettings({ githubUser: { name: 'Ada', login: 'ada', avatar: '' } });
    expect(load.firstRun).toBe(false);
    expect(read(settings).gitlabRepos).toEqual([api, web]);
    expect(read(settings).providerView).toBe('both');
    expect(storage.get('settings')).toMatchObject({ gitlabRepos: [api, web] });
  });

  it('fills a stored profile that watches none, and never replaces projects chosen there', () => {
    presetOf(JSON.stringify([api]));
    storage.set('settings', { theme: 'Dark', gitlabRepos: [] });
    load = loadSettings(null);
    expect(read(settings)).toMatchObject({ theme: 'Dark', gitlabRepos: [api] });
    expect(storage.get('settings')).toMatchObject({ gitlabRepos: [api] });
    load.stopSaving();

    storage.set('settings', { gitlabRepos: [web] });
    load = loadSettings(null);
    expect(read(settings).gitlabRepos).toEqual([web]);
  });
});
