import type { ItemLabel, RepositoryRef } from '$engine/types';
import { fetchGitlab } from './fetchGitlab';
import type { GitlabLabel } from './gitlabTypes';

/**
 * Each watched project's labels by its encoded path. Loaded on a first load only and kept
 * in memory for later syncs; never persisted.
 */
export const gitlabLabels = new Map<string, GitlabLabel[]>();

type Project = Pick<RepositoryRef, 'encoded'>;

/** Replaces every project's labels; on a failure the previous labels stay. */
export async function loadGitlabLabels(projects: readonly Project[]): Promise<void> {
  const lists = await Promise.all(
    projects.map(
      async (project) =>
        (await fetchGitlab<GitlabLabel[]>(`projects/${project.encoded}/labels?per_page=100`)) ?? [],
    ),
  );
  gitlabLabels.clear();
  projects.forEach((project, index) => {
    gitlabLabels.set(project.encoded ?? '', lists[index] ?? []);
  });
}

/** Coloured labels of a target; a name the project does not define is drawn black. */
export function resolveGitlabLabels(
  encoded: string | undefined,
  names: readonly string[],
): ItemLabel[] {
  const known = gitlabLabels.get(encoded ?? '');
  if (!known) return [];
  return names.map((name) => ({
    name,
    color: known.find((label) => label.name === name)?.color ?? '#000000',
  }));
}
