const replacements: readonly [RegExp, string][] = [
  [/#+\s/g, ''],
  [/(\*{1,2}|_{1,2})(.*?)\1/g, '$2'],
  [/~~(.*?)~~/g, '$1'],
  [/\[(.*?)\]\((.*?)\)/g, '$1'],
  [/\n- (.*)/g, '$1'],
  [/\n\d+\. (.*)/g, '$1'],
  [/^>\s(.*)$/gm, ''],
  [/<[^>]*>/g, ''],
  [/\|.*\|.*\|/g, ''],
  [/^-{3,}\s*$/gm, ''],
  // Without the m flag: the hidden marker only ever opens a body.
  [/^\[vc\]: #[^\r\n]*/g, ''],
];

/** Markdown reduced to the words a one-line quote needs. */
export function stripMarkdown(text: string): string {
  return replacements
    .reduce((result, [pattern, replacement]) => result.replace(pattern, replacement), text)
    .trim();
}
