import { APP_VERSION } from './appVersion';

/**
 * The version named by a release tag: the text between its first and second "v" ("v0.18.0"
 * gives "0.18.0"). Undefined when the tag has no "v" or nothing follows it.
 */
export function versionFromTag(tag: string): string | undefined {
  const piece = tag.split('v')[1];
  return piece ? piece : undefined;
}

/**
 * The version a release tag offers, or undefined when it offers none. Any version other
 * than the running one counts, older ones too: the shell's updater has the last word.
 */
export function offeredVersion(tag: string, running: string = APP_VERSION): string | undefined {
  const version = versionFromTag(tag);
  return version !== undefined && version !== running ? version : undefined;
}
