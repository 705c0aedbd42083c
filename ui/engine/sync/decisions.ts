// Keeping the user's decisions (statuses and mute flags) through syncs, failures and
// restarts.
import type { ItemStatus, NotificationItem, SavedNotification } from '../types';

export type StatusSnapshot = ReadonlyMap<string, { status: ItemStatus; muted: boolean }>;

/** The statuses and mute flags of the items on screen when a sync starts. */
export function snapshotStatuses(items: readonly NotificationItem[]): StatusSnapshot {
  return new Map(items.map((item) => [item.id, { status: item.status, muted: item.muted }]));
}

/**
 * A user who acts on an item while a sync rebuilds it has the last word: the rebuilt item
 * takes the status and mute flag the user gave the shown one since the sync started.
 */
export function keepActionsTakenDuringSync(
  built: readonly NotificationItem[],
  before: StatusSnapshot,
  now: readonly NotificationItem[],
): NotificationItem[] {
  const current = new Map(now.map((item) => [item.id, item]));
  return built.map((item) => {
    const shown = current.get(item.id);
    const earlier = before.get(item.id);
    if (!shown || !earlier) return item;
    if (shown.status === earlier.status && shown.muted === earlier.muted) return item;
    return { ...item, status: shown.status, muted: shown.muted };
  });
}

/** More than a month of a busy account's threads; older decisions go first beyond it. */
export const rememberedLimit = 3000;

/**
 * The list to store: the shown items, then the stored records of items no longer shown (a
 * thread that failed to load, left the fetched window or awaits a refetch), newest first,
 * so that their decisions hold when they come back.
 */
export function rememberDecisions(
  shown: readonly SavedNotification[],
  stored: readonly SavedNotification[],
  limit: number = rememberedLimit,
): SavedNotification[] {
  const shownIds = new Set(shown.map((entry) => entry.id));
  const remembered = stored
    .filter((entry) => !shownIds.has(entry.id))
    .sort((a, b) => (a.time < b.time ? 1 : a.time > b.time ? -1 : 0));
  return [...shown, ...remembered].slice(0, Math.max(limit, shown.length));
}

/** A rebuilt item whose stored record has the same time brings nothing new to announce. */
export function bringsNews(
  item: NotificationItem,
  saved: ReadonlyMap<string, SavedNotification>,
): boolean {
  return saved.get(item.id)?.time !== item.time;
}
