import { config } from '$engine/config';
import { writeToConsole } from '$engine/sendWithoutWaiting';
import type { LandingPictureName } from './landingPictures';

export interface DownloadChoice {
  label: string;
  picture: LandingPictureName;
  href: string;
}

/** The builds on the companion website, in the order they are offered. */
const downloads: readonly { label: string; picture: LandingPictureName; path: string }[] = [
  { label: 'Download for Windows', picture: 'windows', path: '/download/windows' },
  { label: 'Download for Apple Silicon', picture: 'apple', path: '/download/apple-silicon' },
  { label: 'Download for Mac Intel', picture: 'apple', path: '/download/mac-intel' },
  { label: 'Download for Linux', picture: 'linux', path: '/download/linux' },
];

/** The download links under the companion website's address (with or without a final "/"). */
export function downloadChoices(siteUrl: string): DownloadChoice[] {
  const base = siteUrl.replace(/\/+$/, '');
  return downloads.map(({ label, picture, path }) => ({ label, picture, href: base + path }));
}

/** The choices under the configured site; none (and a console note) when it is missing. */
export function configuredDownloadChoices(): DownloadChoice[] {
  try {
    return downloadChoices(config('PUBLIC_SITE_URL'));
  } catch (error) {
    writeToConsole(error);
    return [];
  }
}
