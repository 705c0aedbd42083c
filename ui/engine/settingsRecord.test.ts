import { describe, expect, it } from 'vitest';
import { readSettingsRecord } from './settingsRecord';
import { createDefaultSettings, defaultSettings } from './stores';

describe('readSettingsRecord', () => {
  it.each([null, undefined, 'Dark', 42, true, [], [{ theme: 'Dark' }]])(
    'reads %j as no stored record',
    (stored) => {
      expect(readSettingsRecord(stored)).toBeNull();
    },
  );

  it('takes every well-formed field, keeps defaults for the missing ones and drops others', () => {
    const known = {
      theme: 'Dark',
      notificationNumber: 100,
      viewMode: 'Kanban (vertical)',
      providerView: 'gitlab',
      activeTray: false,
      pats: [{ owner: 'acme', token: 'github_pat_1' }],
      gitlabRepos: [{ url: 'https://gitlab.test/acme/app', id: 7 }],
    };
    const stored = { ...known, retired: 'a field of an older version' };
    expect(readSettingsRecord(stored)).toEqual({ ...createDefaultSettings(), ...known });
  });

  it.each<[string, string, unknown]>([
    ['theme', 'theme', 'Sepia'],
    ['theme in lower case', 'theme', 'dark'],
    ['notificationNumber', 'notificationNumber', 60],
    ['notificationNumber as text', 'notificationNumber', '50'],
    ['providerView', 'providerView', 'bitbucket'],
    ['viewMode', 'viewMode', 'Grid'],
    ['viewMode as a list', 'viewMode', ['List']],
    ['a boolean as text', 'showOnlyOpen', 'true'],
    ['a boolean as number', 'activeTray', 0],
    ['a boolean that is null', 'sidebarHidden', null],
    ['pats', 'pats', null],
    ['pats as an object', 'pats', { owner: 'acme', token: 't' }],
    ['gitlabRepos', 'gitlabRepos', null],
    ['gitlabRepos as text', 'gitlabRepos', 'https://gitlab.test/acme/app'],
  ])('a malformed %s takes its default, the other fields are kept', (_case, field, bad) => {
    const kept = { viewMode: 'List', markClosedAsDone: true };
    const record = readSettingsRecord({ ...kept, [field]: bad });
    expect(record).toEqual({
      ...createDefaultSettings(),
      ...kept,
      [field]: defaultSettings[field as keyof typeof defaultSettings],
    });
  });

  it('drops malformed token entries and later entries of the same owner', () => {
    const record = readSettingsRecord({
      pats: [
        null,
        'github_pat_x',
        { owner: '', token: 't' },
        { owner: 'acme' },
        { owner: 'acme', token: 7 },
        { owner: 'acme', token: 't1', note: 'extra' },
        { owner: 'acme', token: 't2' },
        { owner: 'octo', token: 't3' },
      ],
    });
    expect(record?.pats).toEqual([
      { owner: 'acme', token: 't1' },
      { owner: 'octo', token: 't3' },
    ]);
  });

  it('drops malformed GitLab project entries', () => {
    const record = readSettingsRecord({
      gitlabRepos: [
        null,
        [],
        { url: 'https://gitlab.test/a' },
        { url: 'https://gitlab.test/b', id: '12' },
        { url: 'https://gitlab.test/c', id: Number.NaN },
        { url: null, id: 3 },
        { url: 'https://gitlab.test/d', id: 4, nested: { junk: true } },
      ],
    });
    expect(record?.gitlabRepos).toEqual([{ url: 'https://gitlab.test/d', id: 4 }]);
  });
});
