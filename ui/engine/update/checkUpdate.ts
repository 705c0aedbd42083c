import { writable, type Writable } from 'svelte/store';
import { isDesktop } from '../bridge';
import { fetchGithub } from '../fetchGithub';
import { isRecord, isString } from '../validate/guards';
import { sourceRepository } from './appVersion';
import { offeredVersion } from './releaseVersion';

/** False, or the version of a newer release found by the last successful check. */
export type UpdateAvailable = false | string;

export const updateAvailable: Writable<UpdateAvailable> = writable(false);

export const updateCheckIntervalMs = 1_800_000;

export class UnreadableReleaseError extends Error {
  constructor() {
    super('The latest release has no tag name');
    this.name = 'UnreadableReleaseError';
  }
}

/**
 * Asks GitHub for the source repository's latest release. Resolves true and records the
 * version when the release offers one; rejects when the request or its answer fails, and
 * then leaves `updateAvailable` as it was. Outside the desktop shell nothing is asked.
 */
export async function checkUpdate(): Promise<boolean> {
  if (!isDesktop()) return false;
  const release = await fetchGithub(
    `repos/${sourceRepository.owner}/${sourceRepository.name}/releases/latest`,
  );
  if (!isRecord(release) || !isString(release.tag_name)) throw new UnreadableReleaseError();
  const version = offeredVersion(release.tag_name);
  if (version === undefined) return false;
  updateAvailable.set(version);
  return true;
}

/**
 * Runs `checkUpdate` every half hour (never at once); its outcome shows only through
 * `updateAvailable`, and a failed check is dropped. Returns the stop.
 */
export function startPeriodicUpdateCheck(check: () => Promise<boolean> = checkUpdate): () => void {
  const timer = setInterval(() => {
    check().catch(() => undefined);
  }, updateCheckIntervalMs);
  return () => clearInterval(timer);
}
