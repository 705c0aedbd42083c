import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

// The step runs inline in every document before anything is drawn, so it is written in
// plain script inside the page template; this test runs that very text.
const template = readFileSync(new URL('../app.html', import.meta.url), 'utf8');
const step = /<script id="pre-paint-theme">([\s\S]*?)<\/script>/.exec(template)?.[1] ?? '';

function runStep(storedSettings: string | null, prefersDark: boolean | 'throws'): string | null {
  let attribute: string | null = null;
  const window = {
    matchMedia: () => {
      if (prefersDark === 'throws') throw new Error('no media queries');
      return { matches: prefersDark };
    },
    localStorage: { getItem: (key: string) => (key === 'settings' ? storedSettings : null) },
  };
  const document = {
    documentElement: {
      setAttribute: (name: string, value: string) => {
        if (name === 'data-theme') attribute = value;
      },
    },
  };
  new Function('window', 'document', step)(window, document);
  return attribute;
}

describe('pre-paint theme step', () => {
  it('sits right after /config.js and before the app', () => {
    expect(step).not.toBe('');
    const order = ['<script src="/config.js"', '<script id="pre-paint-theme"', '%sveltekit.head%'];
    const positions = order.map((marker) => template.indexOf(marker));
    expect(positions).toEqual([...positions].sort((a, b) => a - b));
    expect(positions[0]).toBe(template.indexOf('<script'));
  });

  it.each([
    ['Light', '{"theme":"Light"}', true, 'light'],
    ['Dark', '{"theme":"Dark"}', false, 'dark'],
    ['System, OS dark', '{"theme":"System"}', true, 'dark'],
    ['System, OS light', '{"theme":"System"}', false, 'light'],
    ['no settings, OS dark', null, true, 'dark'],
    ['settings without theme', '{"viewMode":"List"}', true, 'dark'],
    ['unreadable settings', '{"theme":', false, 'light'],
    ['settings that are null', 'null', true, 'dark'],
    ['no media queries', '{"theme":"System"}', 'throws', 'light'],
  ] as const)('%s', (_case, stored, prefersDark, expected) => {
    expect(runStep(stored, prefersDark)).toBe(expected);
  });
});
