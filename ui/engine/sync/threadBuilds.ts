import type { ThreadOutcome } from '../github/buildContext';
import type { GithubThread } from '../github/githubTypes';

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
