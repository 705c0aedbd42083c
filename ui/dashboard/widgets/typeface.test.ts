import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

const read = (path: string) => readFileSync(new URL(path, import.meta.url));

describe('Inter typeface', () => {
  it.each(['Inter-Regular.ttf', 'Inter-SemiBold.ttf'])(
    'ships %s as a TrueType font under /fonts',
    (file) => {
      const font = read(`../../static/fonts/${file}`);
      expect(font.readUInt32BE(0)).toBe(0x00010000);
      expect(font.length).toBeGreaterThan(100_000);
    },
  );

  it('declares both weights from those files, the regular one with swap display', () => {
    const faces =
      read('./theme.css')
        .toString()
        .match(/@font-face\s*{[^}]*}/g) ?? [];
    expect(faces).toHaveLength(2);
    expect(faces[0]).toMatch(/font-weight: 400;[\s\S]*font-display: swap;/);
    expect(faces[0]).toContain("url('/fonts/Inter-Regular.ttf')");
    expect(faces[1]).toContain('font-weight: 600;');
    expect(faces[1]).toContain("url('/fonts/Inter-SemiBold.ttf')");
  });
});
