import { fetchGithub } from '../fetchGithub';
import { ProviderError } from '../providerRequest';

const pageSize = 100;
// A list longer than this many pages is read no further: a server that always answers full
// pages must not keep a sync requesting for ever.
export const maxPages = 10;

export function patOption(pat: string | undefined): { pat?: string } {
  return pat ? { pat } : {};
}

function pageUrl(url: string, page: number): string {
  const separator = url.includes('?') ? '&' : '?';
  return `${url}${separator}per_page=${pageSize}&page=${page}`;
}

async function fetchPage<T>(url: string, page: number, pat: string | undefined): Promise<T[]> {
  const entries = await fetchGithub<unknown>(pageUrl(url, page), patOption(pat));
  if (entries === undefined) return [];
  if (!Array.isArray(entries)) throw new ProviderError('malformed');
  // Entries are read field by field afterwards; anything but an object is dropped here.
  return entries.filter((entry) => typeof entry === 'object' && entry !== null) as T[];
}

/**
 * The newest entry of a chronological list whose length GitHub reported: only the page
 * holding it is requested, since the first page alone would end at an old entry on a busy
 * issue. A count that has shrunk since is met by one step back.
 */
export async function lastEntryOfCounted<T>(
  url: string,
  count: number,
  pat: string | undefined,
): Promise<T | undefined> {
  const lastPage = Math.max(1, Math.ceil(count / pageSize));
  const entries = await fetchPage<T>(url, lastPage, pat);
  if (entries.length > 0 || lastPage === 1) return entries.at(-1);
  return (await fetchPage<T>(url, lastPage - 1, pat)).at(-1);
}

/** The newest entry of a chronological list of unknown length, page after page. */
export async function lastEntryOfUncounted<T>(
  url: string,
  pat: string | undefined,
): Promise<T | undefined> {
  let last: T | undefined;
  for (let page = 1; page <= maxPages; page++) {
    const entries = await fetchPage<T>(url, page, pat);
    last = entries.at(-1) ?? last;
    if (entries.length < pageSize) break;
  }
  return last;
}
