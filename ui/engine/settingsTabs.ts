import type { Session } from './types';

export type SettingsTab =
  'Preferences' | 'GitHub settings' | 'GitLab settings' | 'Accounts' | 'App';

/** The settings dialog's tabs in order; each provider's tab only while its user is signed in. */
export function settingsTabs(session: Session): SettingsTab[] {
  return [
    'Preferences',
    ...(session?.githubUser ? (['GitHub settings'] as const) : []),
    ...(session?.gitlabUser ? (['GitLab settings'] as const) : []),
    'Accounts',
    'App',
  ];
}

/** A first start opens on the second tab: the signed-in provider's settings. */
export function firstRunTab(tabs: readonly SettingsTab[]): SettingsTab {
  return tabs[1] ?? 'Preferences';
}

/** The gear leads to a found update, else to the preferences. */
export function gearTab(updateAvailable: false | string): SettingsTab {
  return updateAvailable === false ? 'Preferences' : 'App';
}

/** Meta + "," toggles the settings dialog. */
export function isSettingsShortcut(event: Pick<KeyboardEvent, 'metaKey' | 'key'>): boolean {
  return event.metaKey && event.key === ',';
}
