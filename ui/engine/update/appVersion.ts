declare const __NOTEWELL_VERSION__: string;

/** The product version, from the VERSION file the shell's build reads too. */
export const APP_VERSION = __NOTEWELL_VERSION__;

/** The program's own source repository, whose latest release the update check reads. */
export const sourceRepository = { owner: 'notewell', name: 'notewell' } as const;

export const sourceRepositoryPage = `https://github.com/${sourceRepository.owner}/${sourceRepository.name}`;
