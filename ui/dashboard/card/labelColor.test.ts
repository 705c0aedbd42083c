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

  // Lifted by 30, a colour reaches at least the luma of #999: readable on the dark card.
  it.each([
    ['000000', '#999999'],
    ['#333333', '#999999'],
    ['0000ff', '#8b8bff'],
    ['9400d3', '#ed59ff'],
  ])('lifts the dark colour %s further, to %s', (hex, shaded) => {
    expect(shadeColor(hex, 30)).toBe(shaded);
  });

  it('darkens light colours by the plain amount', () => {
    expect(shadeColor('ffffff', -30)).toBe('#b2b2b2');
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
