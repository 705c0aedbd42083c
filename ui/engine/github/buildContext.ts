import type { NotificationItem, PatEntry, PriorityRule, SavedNotification } from '../types';
import type { GithubThread } from './githubTypes';

/** The item fields every subject type shares. */
export type BaseItem = Omit<NotificationItem, 'type' | 'icon' | 'description'>;

/** What every thread of one sync is built with; gathered once when the sync starts. */
export interface GithubSyncInputs {
  /** The signed-in GitHub user's login. */
  viewer: string | undefined;
  priorityRules: readonly PriorityRule[];
  pats: readonly PatEntry[];
  /** GITHUB_WEB_URL: item domains and workflow-run links. */
  webUrl: string;
}

/** One thread's request to the builder. */
export interface ThreadRequest {
  /** The stored record of this thread, if any. */
  saved: SavedNotification | undefined;
  /**
   * The item shown for this thread now, if any. A rebuild that tells the same story as the
   * stored record is nothing new only while such an item is on screen.
   */
  shown: NotificationItem | undefined;
  inputs: GithubSyncInputs;
}

export interface BuildContext {
  thread: GithubThread;
  base: BaseItem;
  saved: SavedNotification | undefined;
  shown: NotificationItem | undefined;
  inputs: GithubSyncInputs;
  /** Personal access token for this repository's requests; none means the OAuth token. */
  pat: string | undefined;
}

/** What building one thread gave. */
export type ThreadOutcome =
  | { kind: 'item'; item: NotificationItem }
  /** The thread shows nothing new: it is not rebuilt until its updated_at changes. */
  | { kind: 'nothing-new' }
  /** The discussion behind the thread was not found: tried again at the next sync. */
  | { kind: 'not-found' }
  /** A request or an answer failed; the thread keeps what it had and is tried again. */
  | { kind: 'failed'; error: unknown; subjectRequest: boolean };
