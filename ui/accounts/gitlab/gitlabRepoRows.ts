import type { GitlabRepoEntry } from '$engine/types';

/** One line of the project editor: the address as typed and where its check stands. */
export interface GitlabRepoRow {
  /** Stable identity for the list, never shown. */
  key: number;
  url: string;
  /** GitLab project id; 0 until a lookup found the project. */
  id: number;
  /** A check is waiting or running. */
  pending: boolean;
  /** The row cannot be saved as it is. */
  error: boolean;
  /** Why the last failed check failed; kept after a later success, shown only with error. */
  message: string;
  /** Typed into since it was shown: only then is its error drawn. */
  edited: boolean;
}

export const maxRepoRows = 15;
export const validationDelayMs = 500;

export const duplicateMessage = 'Repository already submitted';
export const notFoundMessage = 'Repository not found.';
export const invalidUrlMessage = 'Invalid URL.';

// A host with a dotted name and a letters-only last label, an optional port, then a path.
const projectUrlPattern = /^(http|https):\/\/[a-zA-Z0-9-.]+\.[a-zA-Z]{2,}(:[0-9]{1,5})?\/.*$/i;

/** Whether the text can name a project on a GitLab instance. */
export function isProjectUrl(url: string): boolean {
  return projectUrlPattern.test(url);
}

/** The project's path for the API, "group/sub/app" as "group%2Fsub%2Fapp". */
export function encodedProjectPath(url: string): string {
  const segments = new URL(url).pathname.split('/').filter((segment) => segment !== '');
  return segments.join('%2F');
}

export type RowCheck =
  { kind: 'duplicate' } | { kind: 'invalid' } | { kind: 'lookup'; path: string };

/** What checking a row's address has to do, given every row of the editor. */
export function checkRow(url: string, rows: readonly Pick<GitlabRepoRow, 'url'>[]): RowCheck {
  if (rows.filter((row) => row.url === url).length > 1) return { kind: 'duplicate' };
  if (!isProjectUrl(url)) return { kind: 'invalid' };
  return { kind: 'lookup', path: encodedProjectPath(url) };
}

/** The rows the editor starts with: the watched projects, or one empty row to fill. */
export function rowsFromEntries(
  entries: readonly GitlabRepoEntry[],
  nextKey: () => number,
): GitlabRepoRow[] {
  if (entries.length === 0) return [newRow('', nextKey())];
  return entries.map((entry) => ({
    key: nextKey(),
    url: entry.url,
    id: entry.id,
    pending: false,
    error: false,
    message: '',
    edited: false,
  }));
}

/** A row still to be filled in; it counts as in error until a check passes. */
export function newRow(url: string, key: number): GitlabRepoRow {
  return { key, url, id: 0, pending: false, error: true, message: '', edited: false };
}

export function canAddRow(rows: readonly unknown[]): boolean {
  return rows.length < maxRepoRows;
}

/** Whether the rows as they are could be saved. */
export function rowsSavable(rows: readonly Pick<GitlabRepoRow, 'error' | 'pending'>[]): boolean {
  return rows.length > 0 && rows.every((row) => !row.error && !row.pending);
}

export function rowsToEntries(rows: readonly GitlabRepoRow[]): GitlabRepoEntry[] {
  return rows.map((row) => ({ url: row.url, id: row.id }));
}
