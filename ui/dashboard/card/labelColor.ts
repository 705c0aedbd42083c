import type { ResolvedTheme } from '$engine/types';

export interface LabelColors {
  text: string;
  background: string;
}

/** Luma of the channels, 0..255: how light a colour looks. */
function luma([red, green, blue]: readonly number[]): number {
  return 0.299 * (red ?? 0) + 0.587 * (green ?? 0) + 0.114 * (blue ?? 0);
}

/**
 * Lightens (p > 0) or darkens (p < 0) a six-digit hex colour by p percent of the full
 * channel range. A lightened colour also reaches a luma of at least 2p percent, so that
 * near-black labels stay readable on a dark card. Digits that are not hex read as 0, so a
 * bad colour gives a grey instead of failing.
 */
export function shadeColor(hex: string, percent: number): string {
  const digits = hex.startsWith('#') ? hex.slice(1) : hex;
  const clamp = (value: number) => Math.min(255, Math.max(0, value));
  const shift = (percent / 100) * 255;
  let channels = [0, 2, 4].map((start) => {
    const channel = Number.parseInt(digits.slice(start, start + 2), 16);
    return clamp((channel || 0) + shift);
  });
  const floor = Math.min(255, 2 * shift);
  // Channels stuck at 255 add nothing, so the rest get the remainder on the next pass.
  for (let pass = 0; pass < 3 && percent > 0 && luma(channels) < floor - 0.5; pass += 1) {
    const lift = floor - luma(channels);
    channels = channels.map((channel) => clamp(channel + lift));
  }
  return `#${channels.map((channel) => Math.trunc(channel).toString(16).padStart(2, '0')).join('')}`;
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
