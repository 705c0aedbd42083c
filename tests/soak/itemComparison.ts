// What a clean first load shows, compared with what the soaked engine shows.
import type { NotificationItem } from '$engine/types';

type Shown = Pick<NotificationItem, 'id' | 'from' | 'time' | 'type' | 'description'>;

const keyOf = (item: Shown) => `${item.from}:${item.id}`;

/**
 * GitLab items of pushes are keyed by the newest push event, which depends on which events
 * a sync happened to see together; issues and merge requests are keyed by themselves.
 */
export function comparable(item: Shown): boolean {
  return item.from === 'github' || item.type === 'pr' || item.type === 'issue';
}

export function missingItems(reference: readonly Shown[], soaked: readonly Shown[]): string[] {
  const present = new Set(soaked.map(keyOf));
  return reference
    .filter((item) => comparable(item) && !present.has(keyOf(item)))
    .map((item) => `item missing: ${item.from} ${item.type} ${item.id} (time ${item.time})`);
}

/**
 * Items with activity after `since` must show that activity. An item that kept its earlier
 * time and the same description had nothing new to show, which the engine may skip.
 */
export function staleItems(
  reference: readonly Shown[],
  soaked: readonly Shown[],
  since: string,
): { fresh: number; stale: string[] } {
  const shown = new Map(soaked.map((item) => [keyOf(item), item]));
  const fresh = reference.filter(
    (item) => comparable(item) && Date.parse(item.time) > Date.parse(since),
  );
  const stale = fresh.flatMap((item) => {
    const own = shown.get(keyOf(item));
    if (!own || own.time === item.time) return [];
    if (Date.parse(own.time) > Date.parse(item.time)) return [];
    if (own.description === item.description) return [];
    return [
      `new activity not shown: ${item.from} ${item.type} ${item.id} shows ${own.time} ` +
        `"${own.description}", a clean load ${item.time} "${item.description}"`,
    ];
  });
  return { fresh: fresh.length, stale };
}
