import { markdownSteps } from './markdownSteps';

/** Markdown reduced to the words a one-line quote needs. */
export function stripMarkdown(text: string): string {
  return markdownSteps.reduce((result, step) => step(result), text).trim();
}
