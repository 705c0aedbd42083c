/**
 * Words of a specifier as a person would say them: "PullRequest" reads "pull request".
 * Only capitalised words survive, so a specifier mixing them with other text loses the rest;
 * a specifier without any is shown as it is.
 */
export function humanizeSpecifier(text: string): string {
  const words = text.match(/[A-Z][a-z]+/g);
  return words ? words.join(' ').toLowerCase() : text;
}
