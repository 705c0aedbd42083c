import type { ThreadOutcome } from '../github/buildContext';
import type { GithubThread } from '../github/githubTypes';
import type { SavedNotification } from '../types';

export interface BuiltThread {
  thread: GithubThread;
  outcome: ThreadOutcome;
}

/**
 * Builds threads side by side and gives their outcomes in the threads' order. The threads
 * with a subject to ask for start first, so that every subject request leaves before the
 * discussion searches and the items built without a request: the subjects lead to a further
 * round of lookups, the others do not.
 */
export function buildThreads(
  threads: readonly GithubThread[],
  build: (thread: GithubThread) => Promise<ThreadOutcome>,
): Promise<BuiltThread[]> {
  const outcomes: Promise<ThreadOutcome>[] = [];
  for (const withSubject of [true, false]) {
    threads.forEach((thread, index) => {
      if (Boolean(thread.subject.url) === withSubject) outcomes[index] = build(thread);
    });
  }
  return Promise.all(
    threads.map(async (thread, index) => ({ thread, outcome: await outcomes[index]! })),
  );
}

/** The stored records by thread id; of two records with one id the first counts. */
export function savedById(stored: readonly SavedNotification[]): Map<string, SavedNotification> {
  const byId = new Map<string, SavedNotification>();
  for (const entry of stored) if (!byId.has(entry.id)) byId.set(entry.id, entry);
  return byId;
}
