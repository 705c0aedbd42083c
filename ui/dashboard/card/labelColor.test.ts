import { describe, expect, it } from 'vitest';
import { labelColor, shadeColor } from './labelColor';

describe('shadeColor', () => {
  it.each([
    ['d73a4a', 30, '#ff8696'],
    ['#d73a4a', -30, '#8a0000'],
    ['000000', 0, '#000000'],
    ['0e8a16', 10, '#27a32f'],
    ['ffffff', 50, '#ffffff'],
    ['010203', -50, '#000000'],
  ])('%s shaded by %i is %s', (hex, percent, shaded) => {
    expect(shadeColor(hex, percent)).toBe(shaded);
  });

  it('reads digits that are not hex as 0 instead of failing', () => {
    expect(shadeColor('zz', -30)).toBe('#000000');
    expect(shadeColor('zz', 30)).toBe('#999999');
  });

  // Shaded by 30, a colour ends at least 60% of the range from the far end: dark ones lifted
  // to the luma of #999 (readable on the dark card), pale ones lowered to that of #666.
  it.each([
    ['000000', 30, '#999999'],
    ['#333333', 30, '#999999'],
    ['0000ff', 30, '#8b8bff'],
    ['9400d3', 30, '#ed59ff'],
    ['ffffff', -30, '#666666'],
    ['f9d0c4', -30, '#845b4f'],
    ['ffff00', -30, '#737300'],
  ])('shades %s by %i further, to %s', (hex, percent, shaded) => {
    expect(shadeColor(hex, percent)).toBe(shaded);
  });
});

describe('labelColor', () => {
  it('darkens the text in the light theme and lightens it in the dark one', () => {
    expect(labelColor('d73a4a', 'light')).toEqual({ text: '#8a0000', background: '#d73a4a' });
    expect(labelColor('#d73a4a', 'dark')).toEqual({ text: '#ff8696', background: '#d73a4a' });
  });

  it('gives "auto" one grey per theme for text and background', () => {
    expect(labelColor('auto', 'dark')).toEqual({ text: '#cecece', background: '#cecece' });
    expect(labelColor('auto', 'light')).toEqual({ text: '#666', background: '#666' });
  });
});
