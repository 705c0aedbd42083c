import versionFile from '../../../VERSION?raw';

/** The product version, from the VERSION file the shell's build reads too. */
export const APP_VERSION = versionFile.trim();

/** The program's own source repository, whose latest release the update check reads. */
export const sourceRepository = { owner: 'notewell', name: 'notewell' } as const;

export const sourceRepositoryPage = `https://github.com/${sourceRepository.owner}/${sourceRepository.name}`;
