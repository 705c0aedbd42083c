import { describe, expect, test } from 'vitest';
import { firstRunTab, gearTab, isSettingsShortcut, settingsTabs } from './settingsTabs';
import type { AccountUser, Session } from './types';

const user: AccountUser = { name: null, login: 'demo-dev', avatar: '' };

function session(github: boolean, gitlab: boolean): Session {
  return {
    githubUser: github ? user : null,
    githubAccessToken: github ? 'gh' : null,
    gitlabUser: gitlab ? user : null,
    gitlabAccessToken: gitlab ? 'gl' : null,
  };
}

describe('settingsTabs and the first-start tab', () => {
  test.each([
    [true, true, ['Preferences', 'GitHub settings', 'GitLab settings', 'Accounts', 'App']],
    [true, false, ['Preferences', 'GitHub settings', 'Accounts', 'App']],
    [false, true, ['Preferences', 'GitLab settings', 'Accounts', 'App']],
  ])('GitHub %s, GitLab %s', (github, gitlab, tabs) => {
    const shown = settingsTabs(session(github, gitlab));
    expect(shown).toEqual(tabs);
    expect(firstRunTab(shown)).toBe(tabs[1]);
  });

  test('signed out of both, only the three common tabs', () => {
    expect(settingsTabs(null)).toEqual(['Preferences', 'Accounts', 'App']);
  });
});

test('the gear opens on "App" only while an update is known', () => {
  expect(gearTab(false)).toBe('Preferences');
  expect(gearTab('0.18.0')).toBe('App');
});

test.each([
  [{ metaKey: true, key: ',' }, true],
  [{ metaKey: false, key: ',' }, false],
  [{ metaKey: true, key: '.' }, false],
])('isSettingsShortcut(%j) is %s', (event, expected) => {
  expect(isSettingsShortcut(event)).toBe(expected);
});
