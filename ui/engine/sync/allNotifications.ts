import { allNotifications, githubNotifications, gitlabNotifications, settings } from '../stores';
import { derived } from 'svelte/store';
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

/** Keeps `allNotifications` in step with the item stores and the settings. */
export function keepAllNotifications(): () => void {
  return derived(
    [githubNotifications, gitlabNotifications, settings],
    ([$github, $gitlab, $settings]) => mergeProviders($github, $gitlab, $settings),
  ).subscribe((items) => allNotifications.set(items));
}
