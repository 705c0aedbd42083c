import { writable } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { createDefaultSettings } from './stores';
import { keepThemeInStep, resolveTheme } from './theme';
import type { ResolvedTheme, Settings } from './types';

describe('resolveTheme', () => {
  it.each([
    ['Light', true, 'light'],
    ['Dark', false, 'dark'],
    ['System', true, 'dark'],
    ['System', false, 'light'],
    [undefined, true, 'dark'],
    ['Sepia', false, 'light'],
  ])('%s with a dark OS preference %s gives %s', (setting, prefersDark, expected) => {
    expect(resolveTheme(setting, prefersDark)).toBe(expected);
  });
});

function fakeScheme(matches: boolean) {
  const listeners = new Set<(event: { matches: boolean }) => void>();
  return {
    matches,
    addEventListener: (_type: string, listener: (event: { matches: boolean }) => void) =>
      void listeners.add(listener),
    removeEventListener: (_type: string, listener: (event: { matches: boolean }) => void) =>
      void listeners.delete(listener),
    change(nowDark: boolean) {
      this.matches = nowDark;
      for (const listener of listeners) listener({ matches: nowDark });
    },
    listenerCount: () => listeners.size,
  };
}

describe('keepThemeInStep', () => {
  function setUp(
    themeSetting: Settings['theme'],
    prefersDark: boolean,
    initialSetting?: Settings['theme'],
  ) {
    const settings = writable<Settings>({ ...createDefaultSettings(), theme: themeSetting });
    const theme = writable<ResolvedTheme>('light');
    const attributes: string[] = [];
    const root = { setAttribute: (_name: string, value: string) => void attributes.push(value) };
    const systemScheme = fakeScheme(prefersDark);
    const stop = keepThemeInStep({ settings, initialSetting, theme, root, systemScheme });
    return { settings, theme, attributes, systemScheme, stop };
  }

  it('follows the OS preference while the setting is "System"', () => {
    const { attributes, systemScheme, stop } = setUp('System', true);
    systemScheme.change(false);
    expect(attributes).toEqual(['dark', 'light']);
    stop();
    expect(systemScheme.listenerCount()).toBe(0);
    systemScheme.change(true);
    expect(attributes.at(-1)).toBe('light');
  });

  it('ignores the OS preference for a fixed theme and follows setting changes', () => {
    const { settings, attributes, systemScheme, stop } = setUp('Light', true);
    systemScheme.change(false);
    systemScheme.change(true);
    settings.update((s) => ({ ...s, theme: 'Dark' }));
    settings.update((s) => ({ ...s, theme: 'System' }));
    systemScheme.change(false);
    expect(attributes).toEqual(['light', 'dark', 'light']);
    stop();
  });

  it('shows an initial setting until the settings store changes', () => {
    const { settings, attributes, systemScheme, stop } = setUp('System', false, 'Dark');
    systemScheme.change(true);
    systemScheme.change(false);
    settings.update((s) => ({ ...s, theme: 'System' }));
    expect(attributes).toEqual(['dark', 'light']);
    stop();
  });
});
