import type { PersonRef } from '../types';

export type RunStyle = 'plain' | 'bold' | 'italic';

export interface DescriptionRun {
  text: string;
  style: RunStyle;
}

/**
 * Splits a description at every "*" (bold on/off) and "_" (italic on/off). A run is never
 * both: a mark of the other kind ends the current run and starts its own. There is no
 * escape, so a lone "_" in a quoted snake_case word turns the rest of the line italic.
 */
export function descriptionRuns(description: string): DescriptionRun[] {
  const runs: DescriptionRun[] = [];
  let style: RunStyle = 'plain';
  let text = '';
  for (const char of description) {
    if (char !== '*' && char !== '_') {
      text += char;
      continue;
    }
    if (text !== '') runs.push({ text, style });
    text = '';
    const switched: RunStyle = char === '*' ? 'bold' : 'italic';
    style = style === switched ? 'plain' : switched;
  }
  if (text !== '') runs.push({ text, style });
  return runs;
}

/** The description as plain words, for places that cannot show the marks. */
export function descriptionWithoutMarks(description: string): string {
  return description.replace(/[*_]/g, '');
}

/** Body of the native notification: the author's login, a space, then the plain description. */
export function notificationBody(item: { author?: PersonRef; description: string }): string {
  const text = descriptionWithoutMarks(item.description);
  return item.author ? `${item.author.login} ${text}` : text;
}
