// Every key the UI stores under, in one table. Values are JSON texts (see storage.ts).
export const storageKeys = {
  settings: 'settings',
  priorities: 'priorities',
  typeFilters: 'type-filters',
  watchedPersons: 'watched-persons',
  watchedRepos: 'watched-repos',
  githubNotifications: 'github-notifications',
  gitlabNotifications: 'gitlab-notifications',
  githubAccessToken: 'github-access-token',
  /** On the desktop, the settings' GitHub personal access tokens, kept apart from them. */
  githubPats: 'github-pats',
  githubUser: 'github-user',
  gitlabAccessToken: 'gitlab-access-token',
  gitlabRefreshToken: 'gitlab-refresh-token',
  gitlabExpiresIn: 'gitlab-expires-in',
  gitlabUrl: 'gitlab-url',
  gitlabPat: 'gitlab-pat',
  gitlabUser: 'gitlab-user',
  /** On the desktop, the credential keys deleted without the secret store's confirmation. */
  unconfirmedSecretDeletes: 'unconfirmed-secret-deletes',
} as const;

export type StorageKey = (typeof storageKeys)[keyof typeof storageKeys];
