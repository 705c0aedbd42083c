import { config } from '$engine/config';
import { storage } from '$engine/storage';
import { storageKeys } from '$engine/storageKeys';
import type { Provider } from '$engine/types';

export interface ProfileSites {
  githubWebUrl: string;
  /** The self-hosted GitLab instance the user signed in to, when one is stored. */
  storedGitlabUrl: string | null;
  gitlabDefaultUrl: string;
}

function withoutTrailingSlashes(address: string): string {
  let end = address.length;
  while (end > 0 && address[end - 1] === '/') end--;
  return address.slice(0, end);
}

/** The person's page on the provider the item came from. */
export function profileUrl(login: string, from: Provider, sites: ProfileSites): string {
  const site =
    from === 'github' ? sites.githubWebUrl : (sites.storedGitlabUrl ?? sites.gitlabDefaultUrl);
  return `${withoutTrailingSlashes(site)}/${encodeURIComponent(login)}`;
}

/** The sites as configured and stored now; null when the page has no configuration. */
export function currentProfileSites(): ProfileSites | null {
  try {
    const stored = storage.get(storageKeys.gitlabUrl);
    return {
      githubWebUrl: config('GITHUB_WEB_URL'),
      storedGitlabUrl: typeof stored === 'string' && stored !== '' ? stored : null,
      gitlabDefaultUrl: config('GITLAB_DEFAULT_URL'),
    };
  } catch (error) {
    console.error('profile: no site addresses', error);
    return null;
  }
}
