import { optionalConfig } from './config';
import { readGitlabRepoEntry } from './settingsRecord';
import type { GitlabRepoEntry } from './types';
import { readList, uniqueBy } from './validate/guards';

/**
 * The projects a host prepared for a profile that watches none (GITLAB_PRESET_PROJECTS, a
 * JSON list of {url, id}). Malformed text gives none; a malformed entry is left out.
 */
export function presetGitlabProjects(): GitlabRepoEntry[] {
  const text = optionalConfig('GITLAB_PRESET_PROJECTS');
  if (text === null) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  return uniqueBy(readList(parsed, readGitlabRepoEntry), (entry) => entry.id);
}
