import type { NotificationItem, Settings } from '../types';
import { highestFirst } from './stableOrder';

type ViewSettings = Pick<Settings, 'providerView' | 'gitlabOnlyInvolved'>;

// A status change keeps every item's time, so the last order is reused.
const newestFirst = highestFirst((item: NotificationItem) => Date.parse(item.time));

/** The items of the providers in view; with GitLab in view, merged newest first. */
export function mergeProviders(
  github: readonly NotificationItem[],
  gitlab: readonly NotificationItem[],
  { providerView, gitlabOnlyInvolved }: ViewSettings,
): NotificationItem[] {
  const merged = [
    ...(providerView === 'gitlab' ? [] : github),
    ...(providerView === 'github' ? [] : gitlab),
  ];
  if (providerView === 'github') return merged;
  return newestFirst(merged.filter((item) => !(gitlabOnlyInvolved && item.notInvolved)));
}
