import { expect, test } from 'vitest';
import type { SchemePreference } from '$engine/theme';
import { followSystemScheme } from './followSystemScheme';

function fakeScheme(matches: boolean) {
  const listeners = new Set<(event: { matches: boolean }) => void>();
  const scheme: SchemePreference = {
    matches,
    addEventListener: (_type, listener) => listeners.add(listener),
    removeEventListener: (_type, listener) => listeners.delete(listener),
  };
  return {
    scheme,
    listeners,
    change: (dark: boolean) => listeners.forEach((l) => l({ matches: dark })),
  };
}

test('keeps the pre-paint theme until the OS preference changes, then follows it', () => {
  const attributes = new Map([['data-theme', 'dark']]);
  const root = { setAttribute: (name: string, value: string) => attributes.set(name, value) };
  const { scheme, change, listeners } = fakeScheme(false);

  const stop = followSystemScheme(root, scheme);
  expect(attributes.get('data-theme')).toBe('dark');
  change(false);
  expect(attributes.get('data-theme')).toBe('light');
  change(true);
  expect(attributes.get('data-theme')).toBe('dark');

  stop();
  expect(listeners.size).toBe(0);
  change(false);
  expect(attributes.get('data-theme')).toBe('dark');
});
