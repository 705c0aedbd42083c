import { fetchGitlab } from './fetchGitlab';

/** Asks GitLab for a path and gives the parsed answer, as `fetchGitlab` does. */
export type GitlabFetch = (path: string) => Promise<unknown>;

export interface EarlyRequests {
  /** Asks for `path` now, for a later step of the same sync to take. */
  start(path: string): void;
  /** The answer started for `path` if there is one (taken once), otherwise asked for now. */
  fetch: GitlabFetch;
}

/**
 * Requests a sync sends before the step that reads them, as soon as their paths are known, so
 * that they travel together with the requests still in flight. Each is taken once: the step
 * that needs a path a second time asks again, as it would have without them.
 */
export function earlyRequests(send: GitlabFetch = (path) => fetchGitlab(path)): EarlyRequests {
  const started = new Map<string, Promise<unknown>>();
  return {
    start(path) {
      if (started.has(path)) return;
      const answer = send(path);
      // An answer no step takes in the end (its target failed) is dropped without a report.
      answer.catch(() => {});
      started.set(path, answer);
    },
    fetch(path) {
      const answer = started.get(path);
      if (answer === undefined) return send(path);
      started.delete(path);
      return answer;
    },
  };
}
