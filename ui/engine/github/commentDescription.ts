const quoteLength = 100;

/** The first hundred characters of a text, counting an emoji as one and never halving it. */
export function quoteOf(text: string): { quote: string; cut: boolean } {
  const characters = Array.from(text);
  return {
    quote: characters.slice(0, quoteLength).join(''),
    cut: characters.length > quoteLength,
  };
}

export function isFullQuote(quote: string): boolean {
  return Array.from(quote).length === quoteLength;
}

export function commentDescription(text: string): string {
  const { quote, cut } = quoteOf(text);
  return `*commented*: _${quote}${cut ? '...' : ''}_`;
}
