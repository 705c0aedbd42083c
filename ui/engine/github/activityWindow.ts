import type { Activity } from './githubTypes';

const windowMs = 30_000;

/**
 * Whether an event at eventTime is what updated a thread at threadTime. The difference is
 * signed: an event later than the thread's update always counts.
 */
export function insideWindow(threadTime: string, eventTime: string | null | undefined): boolean {
  if (!eventTime) return false;
  return Date.parse(threadTime) - Date.parse(eventTime) < windowMs;
}

/** The activity closest in time to the thread's update; on a tie the earlier one in the list. */
export function nearestActivity(
  activities: readonly (Activity | undefined)[],
  threadTime: string,
): Activity | undefined {
  const reference = Date.parse(threadTime);
  let nearest: Activity | undefined;
  let nearestDistance = Infinity;
  for (const activity of activities) {
    if (!activity) continue;
    const distance = Math.abs(Date.parse(activity.time) - reference);
    if (distance < nearestDistance) {
      nearest = activity;
      nearestDistance = distance;
    }
  }
  return nearest;
}
