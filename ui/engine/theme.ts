import type { Readable, Writable } from 'svelte/store';
import type { ResolvedTheme, Settings } from './types';

export const darkSchemeQuery = '(prefers-color-scheme: dark)';

/** "Light" and "Dark" are fixed; "System" and anything else follow the OS preference. */
export function resolveTheme(setting: unknown, systemPrefersDark: boolean): ResolvedTheme {
  if (setting === 'Light') return 'light';
  if (setting === 'Dark') return 'dark';
  return systemPrefersDark ? 'dark' : 'light';
}

export interface ThemeTarget {
  settings: Readable<Settings>;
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
export function keepThemeInStep({ settings, theme, root, systemScheme }: ThemeTarget): () => void {
  let setting: unknown = 'System';
  const stopSettings = settings.subscribe((record) => {
    setting = record.theme;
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
