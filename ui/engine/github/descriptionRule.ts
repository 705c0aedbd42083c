import type { PreviousActivity, SavedNotification } from '../types';

/**
 * Whether a rebuilt issue or pull request shows nothing new. On the first load a stored
 * description does not count, so every thread gets its item again.
 */
export function showsNothingNew(
  description: string,
  saved: SavedNotification | undefined,
  firstLoad: boolean,
): boolean {
  return description === '' || (!firstLoad && saved?.description === description);
}

/** The stored record becomes the history once the description changes; so history nests. */
export function previousActivity(
  saved: SavedNotification | undefined,
  description: string,
): PreviousActivity | undefined {
  if (!saved) return undefined;
  return saved.description !== description ? saved : saved.previously;
}
