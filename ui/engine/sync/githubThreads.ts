import { fetchGithub } from '../fetchGithub';
import type { GithubThread } from '../github/githubTypes';
import type { NotificationItem } from '../types';

// GitHub's default page size, which the second page is requested with.
const githubPageSize = 50;

/** The thread list requests for a notificationNumber: one page, or two beyond 50. */
export function threadListPaths(notificationNumber: number): string[] {
  const first = `notifications?all=true&page=1&per_page=${Math.min(notificationNumber, githubPageSize)}`;
  return notificationNumber > githubPageSize ? [first, 'notifications?all=true&page=2'] : [first];
}

/** The latest threads, read ones included, never from the HTTP cache. */
export async function fetchThreadList(notificationNumber: number): Promise<GithubThread[]> {
  const [first = [], second = []] = await Promise.all(
    threadListPaths(notificationNumber).map(
      async (path) => (await fetchGithub<GithubThread[]>(path, { noCache: true })) ?? [],
    ),
  );
  return [...first, ...second.slice(0, notificationNumber - githubPageSize)];
}

/** The threads a later sync rebuilds: new or updated ones, never those once skipped. */
export function changedThreads(
  threads: readonly GithubThread[],
  current: readonly NotificationItem[],
  skipped: ReadonlySet<string>,
): GithubThread[] {
  const times = new Map(current.map((item) => [item.id, item.time]));
  return threads.filter((thread) => {
    if (skipped.has(thread.id)) return false;
    const time = times.get(thread.id);
    return time === undefined || time !== thread.updated_at;
  });
}
