import type { GitlabRepoEntry, RepositoryRef } from '../types';

/** A watched project as the GitLab builder addresses it, from its entry in the settings. */
export function gitlabProject(entry: GitlabRepoEntry): RepositoryRef {
  const url = new URL(entry.url);
  const segments = url.pathname.split('/').filter((segment) => segment !== '');
  return {
    id: entry.id,
    url: entry.url,
    domain: url.host,
    namespace: [segments[0], segments.at(-1)].join('/'),
    encoded: segments.join('%2F'),
  };
}
