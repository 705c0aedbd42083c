/** The version the UI was built with; the shell carries the same one. */
export const APP_VERSION = '0.17.6';

/** The program's own source repository, whose latest release the update check reads. */
export const sourceRepository = { owner: 'notewell', name: 'notewell' } as const;

export const sourceRepositoryPage = `https://github.com/${sourceRepository.owner}/${sourceRepository.name}`;
