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
 * channel range. The result also ends at least 2|p| percent of the range away from the far
 * end (a lightened colour reaches a luma of 2p percent, a darkened one stays below
 * 100 - 2|p| percent), so that near-black labels stay readable on the dark card and pale
 * ones on the light card. Digits that are not hex read as 0, so a bad colour gives a grey
 * instead of failing.
 */
export function shadeColor(hex: string, percent: number): string {
  const digits = hex.startsWith('#') ? hex.slice(1) : hex;
  const clamp = (value: number) => Math.min(255, Math.max(0, value));
  const shift = (percent / 100) * 255;
  let channels = [0, 2, 4].map((start) => {
    const channel = Number.parseInt(digits.slice(start, start + 2), 16);
    return clamp((channel || 0) + shift);
  });
  const bound = percent > 0 ? Math.min(255, 2 * shift) : Math.max(0, 255 + 2 * shift);
  const missing = () => (percent > 0 ? bound - luma(channels) : luma(channels) - bound);
  // Channels stuck at an end move no further, so the others take the rest on the next pass.
  for (let pass = 0; pass < 3 && percent !== 0 && missing() > 0.5; pass += 1) {
    const step = Math.sign(percent) * missing();
    channels = channels.map((channel) => clamp(channel + step));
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
