import type { ResolvedTheme } from '$engine/types';

export interface LabelColors {
  text: string;
  background: string;
}

/**
 * Lightens (p > 0) or darkens (p < 0) a six-digit hex colour by p percent of the full
 * channel range. Digits that are not hex read as 0, so a bad colour gives a dark or light
 * grey instead of failing.
 */
export function shadeColor(hex: string, percent: number): string {
  const digits = hex.startsWith('#') ? hex.slice(1) : hex;
  const shift = (percent / 100) * 255;
  let result = '#';
  for (let start = 0; start < 6; start += 2) {
    const channel = Number.parseInt(digits.slice(start, start + 2), 16);
    const shaded = Math.trunc(Math.min(255, Math.max(0, (channel || 0) + shift)));
    result += shaded.toString(16).padStart(2, '0');
  }
  return result;
}

/** Text and background colours of a label, readable on the card in the given theme. */
export function labelColor(color: string, theme: ResolvedTheme): LabelColors {
  if (color === 'auto') {
    const grey = theme === 'dark' ? '#cecece' : '#666';
    return { text: grey, background: grey };
  }
  return {
    text: shadeColor(color, theme === 'dark' ? 30 : -30),
    background: color.startsWith('#') ? color : `#${color}`,
  };
}
