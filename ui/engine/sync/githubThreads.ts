import { fetchGithub } from '../fetchGithub';
import { ProviderError } from '../providerRequest';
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

async function fetchThreadPage(path: string): Promise<GithubThread[]> {
  const page = await fetchGithub<unknown>(path, { noCache: true });
  if (page === undefined) return [];
  if (!Array.isArray(page)) throw new ProviderError('malformed');
  return page.filter(isReadableThread);
}

/** The latest threads, read ones included, never from the HTTP cache. */
export async function fetchThreadList(notificationNumber: number): Promise<GithubThread[]> {
  const [first = [], second = []] = await Promise.all(
    threadListPaths(notificationNumber).map(fetchThreadPage),
  );
  return [...first, ...second.slice(0, notificationNumber - githubPageSize)];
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
