import type { Readable, Writable } from 'svelte/store';
import type { ResolvedTheme, Settings, ThemeSetting } from './types';

export const darkSchemeQuery = '(prefers-color-scheme: dark)';

/** "Light" and "Dark" are fixed; "System" and anything else follow the OS preference. */
export function resolveTheme(setting: unknown, systemPrefersDark: boolean): ResolvedTheme {
  if (setting === 'Light') return 'light';
  if (setting === 'Dark') return 'dark';
  return systemPrefersDark ? 'dark' : 'light';
}

export interface ThemeTarget {
  settings: Readable<Settings>;
  /** The theme setting in force until the settings store changes; else the store's own. */
  initialSetting?: ThemeSetting | undefined;
  theme: Writable<ResolvedTheme>;
  /** The element carrying "data-theme": the document's root. */
  root: { setAttribute(name: string, value: string): void };
  /** The colour-scheme preference, as `window.matchMedia(darkSchemeQuery)` gives it. */
  systemScheme: SchemePreference;
}

export interface SchemePreference {
  readonly matches: boolean;
  addEventListener(type: 'change', listener: (event: { matches: boolean }) => void): void;
  removeEventListener(type: 'change', listener: (event: { matches: boolean }) => void): void;
}

/**
 * Keeps the `theme` store and the root's "data-theme" in step with the theme setting and,
 * while that setting is "System", with the OS preference. Returns the function that stops.
 */
export function keepThemeInStep({
  settings,
  initialSetting,
  theme,
  root,
  systemScheme,
}: ThemeTarget): () => void {
  let setting: unknown;
  let first = true;
  const stopSettings = settings.subscribe((record) => {
    // The store hands over its current value at once; an initial setting stands in for it.
    setting = first && initialSetting !== undefined ? initialSetting : record.theme;
    first = false;
    theme.set(resolveTheme(setting, systemScheme.matches));
  });
  const stopTheme = theme.subscribe((resolved) => root.setAttribute('data-theme', resolved));
  const onSchemeChange = (event: { matches: boolean }) => {
    if (setting === 'System') theme.set(event.matches ? 'dark' : 'light');
  };
  systemScheme.addEventListener('change', onSchemeChange);
  return () => {
    systemScheme.removeEventListener('change', onSchemeChange);
    stopTheme();
    stopSettings();
  };
}
