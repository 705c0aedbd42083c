import type { SavedNotification } from '$engine/types';

/**
 * The stored record of an item, looked up by its id and then by the id it had before, so that
 * items keep their status across a change of id. The sync hands the list over checked.
 */
export function storedEntry(
  stored: readonly SavedNotification[],
  id: string,
  formerId?: string,
): SavedNotification | undefined {
  const byId = (wanted: string) => stored.find((entry) => entry.id === wanted);
  return byId(id) ?? (formerId === undefined ? undefined : byId(formerId));
}
