import type { NotificationItem, PreviousActivity, SavedNotification } from '../types';

/**
 * Whether a rebuilt issue or pull request shows nothing new: it tells the story the stored
 * record tells while that story is on screen. Without a shown item (a first load, a thread
 * that failed or left the list) every thread gets its item again.
 */
export function showsNothingNew(
  description: string,
  saved: SavedNotification | undefined,
  shown: NotificationItem | undefined,
): boolean {
  return description === '' || (shown !== undefined && saved?.description === description);
}

/** The stored record becomes the history once the description changes; one level is kept. */
export function previousActivity(
  saved: SavedNotification | undefined,
  description: string,
): PreviousActivity | undefined {
  if (!saved) return undefined;
  if (saved.description === description) return saved.previously;
  const previous: PreviousActivity = { ...saved };
  delete previous.previously;
  return previous;
}
