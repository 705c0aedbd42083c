import type { NotificationItem, Settings } from '../types';

type ViewSettings = Pick<Settings, 'providerView' | 'gitlabOnlyInvolved'>;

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
  return merged
    .filter((item) => !(gitlabOnlyInvolved && item.notInvolved))
    .sort((a, b) => Date.parse(b.time) - Date.parse(a.time));
}
