import { fetchGithubList } from '../fetchGithub';
import { ProviderError } from '../providerRequest';
import { currentSession } from '../session';
import type { GithubThread } from '../github/githubTypes';
import type { NotificationItem } from '../types';

// GitHub's default page size, which the second page is requested with.
const githubPageSize = 50;

/** The thread list requests for a notificationNumber: one page, or two beyond 50. */
export function threadListPaths(notificationNumber: number): string[] {
  const first = `notifications?all=true&page=1&per_page=${Math.min(notificationNumber, githubPageSize)}`;
  return notificationNumber > githubPageSize ? [first, 'notifications?all=true&page=2'] : [first];
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null;

/** The fields every thread must have to become an item; a thread without them is passed over. */
export function isReadableThread(value: unknown): value is GithubThread {
  if (!isObject(value)) return false;
  const { subject, repository } = value;
  return (
    typeof value.id === 'string' &&
    value.id !== '' &&
    typeof value.updated_at === 'string' &&
    !Number.isNaN(Date.parse(value.updated_at)) &&
    isObject(subject) &&
    typeof subject.title === 'string' &&
    typeof subject.type === 'string' &&
    isObject(repository) &&
    typeof repository.id === 'number' &&
    typeof repository.full_name === 'string' &&
    typeof repository.html_url === 'string' &&
    isObject(repository.owner) &&
    typeof repository.owner.login === 'string'
  );
}

interface ListPage {
  /** The answer's `Last-Modified`, sent back as `If-Modified-Since`. */
  lastModified: string | undefined;
  threads: GithubThread[];
}

/**
 * The last thread list answer, for the next sync's conditional request. Kept in memory only:
 * a restart begins with an empty board, which a 304 could not fill.
 */
interface ListMemory {
  /** The notification number and token the list was asked with; any change asks anew. */
  key: string;
  pages: Map<string, ListPage>;
  /** Before this time (ms since the epoch) GitHub asks not to be polled again. */
  pollAfter: number;
}

let memory: ListMemory | undefined;

// A poll interval beyond this is not believed.
const longestPollIntervalS = 3600;

/** The next sync asks for the whole list (a sign-out, tests). */
export function forgetThreadList(): void {
  memory = undefined;
}

function listKey(notificationNumber: number): string {
  return `${notificationNumber} ${currentSession()?.githubAccessToken ?? ''}`;
}

/** A `Last-Modified` worth sending back: a date, short, with nothing a header cannot hold. */
function readLastModified(value: string | null): string | undefined {
  if (value === null || value.length > 64 || !/^[\x20-\x7e]+$/.test(value)) return undefined;
  return Number.isNaN(Date.parse(value)) ? undefined : value;
}

function readPollInterval(value: string | null): number {
  if (value === null || !/^\d{1,6}$/.test(value.trim())) return 0;
  return Math.min(Number(value.trim()), longestPollIntervalS);
}

async function fetchThreadPage(
  path: string,
  remembered: ListPage | undefined,
): Promise<{ page: ListPage; pollInterval: number }> {
  const answer = await fetchGithubList(path, remembered?.lastModified);
  const pollInterval = readPollInterval(answer.pollInterval);
  if (answer.body === undefined && remembered) return { page: remembered, pollInterval };
  if (!Array.isArray(answer.body)) throw new ProviderError('malformed');
  const page = {
    lastModified: readLastModified(answer.lastModified),
    threads: answer.body.filter(isReadableThread),
  };
  return { page, pollInterval };
}

/** The threads a page adds to the list: the second page only fills it up to the number asked. */
function threadsOfPage(page: ListPage, index: number, notificationNumber: number): GithubThread[] {
  return index === 0 ? page.threads : page.threads.slice(0, notificationNumber - githubPageSize);
}

function joinPages(pages: readonly ListPage[], notificationNumber: number): GithubThread[] {
  return pages.flatMap((page, index) => threadsOfPage(page, index, notificationNumber));
}

/** Told each page's threads (and the page's index) as soon as that page is read. */
export type ThreadPageListener = (threads: GithubThread[], index: number) => void;

/**
 * The latest threads, read ones included, never from the HTTP cache. A later sync (`again`)
 * asks only whether the list changed since the last answer, and before GitHub's poll interval
 * has passed does not ask at all: an unchanged list gives the threads of that answer.
 * `onPage` hears of each page as it arrives, so that its threads need not wait for the other.
 */
export async function fetchThreadList(
  notificationNumber: number,
  again = false,
  onPage: ThreadPageListener = () => {},
): Promise<GithubThread[]> {
  const paths = threadListPaths(notificationNumber);
  const key = listKey(notificationNumber);
  const known = again && memory?.key === key ? memory : undefined;
  const rememberedPages = paths.map((path) => known?.pages.get(path));
  if (known && Date.now() < known.pollAfter && rememberedPages.every((page) => page)) {
    const pages = rememberedPages as ListPage[];
    pages.forEach((page, index) => onPage(threadsOfPage(page, index, notificationNumber), index));
    return joinPages(pages, notificationNumber);
  }
  const answers = await Promise.all(
    paths.map(async (path, index) => {
      const answer = await fetchThreadPage(path, rememberedPages[index]);
      onPage(threadsOfPage(answer.page, index, notificationNumber), index);
      return answer;
    }),
  );
  const pollInterval = Math.max(0, ...answers.map((answer) => answer.pollInterval));
  memory = {
    key,
    pages: new Map(paths.map((path, index) => [path, answers[index]!.page])),
    pollAfter: Date.now() + pollInterval * 1000,
  };
  return joinPages(
    answers.map((answer) => answer.page),
    notificationNumber,
  );
}

/**
 * The threads a later sync rebuilds: new or updated ones, and those that failed last time.
 * A thread that showed nothing new is passed over until its updated_at changes again.
 */
export function changedThreads(
  threads: readonly GithubThread[],
  current: readonly NotificationItem[],
  skipped: ReadonlyMap<string, string>,
  retry: ReadonlySet<string>,
): GithubThread[] {
  const times = new Map(current.map((item) => [item.id, item.time]));
  return threads.filter((thread) => {
    if (retry.has(thread.id)) return true;
    if (skipped.get(thread.id) === thread.updated_at) return false;
    return times.get(thread.id) !== thread.updated_at;
  });
}
