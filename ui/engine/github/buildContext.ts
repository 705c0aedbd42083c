import type { NotificationItem, SavedNotification } from '../types';
import type { GithubThread } from './githubTypes';

/** The item fields every subject type shares. */
export type BaseItem = Omit<NotificationItem, 'type' | 'icon' | 'description'>;

export interface BuildContext {
  thread: GithubThread;
  base: BaseItem;
  saved: SavedNotification | undefined;
  firstLoad: boolean;
  /** Personal access token for this repository's requests; none means the OAuth token. */
  pat: string | undefined;
}
