import { describe, expect, it } from 'vitest';
import { commentDescription, isFullQuote, quoteOf } from './commentDescription';

describe('commentDescription', () => {
  it.each([
    ['a short text whole', 'LGTM', '*commented*: _LGTM_'],
    ['exactly 100 characters without "..."', 'a'.repeat(100), `*commented*: _${'a'.repeat(100)}_`],
    [
      '101 characters cut at 100 with "..." inside the closing mark',
      'b'.repeat(101),
      `*commented*: _${'b'.repeat(100)}..._`,
    ],
  ])('quotes %s', (_case, text, expected) => {
    expect(commentDescription(text)).toBe(expected);
  });

  it('never halves an emoji at the cut', () => {
    const text = `${'x'.repeat(99)}🎉🎉`;
    expect(quoteOf(text)).toEqual({ quote: `${'x'.repeat(99)}🎉`, cut: true });
    expect(isFullQuote(`${'x'.repeat(99)}🎉`)).toBe(true);
  });
});
