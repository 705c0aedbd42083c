import type { ItemLabel, RepositoryRef } from '$engine/types';
import { fetchGitlab } from './fetchGitlab';
import type { GitlabLabel } from './gitlabTypes';
import { readLabels } from './readGitlabAnswers';

/**
 * Each watched project's labels by its encoded path. Loaded on a first load only and kept
 * in memory for later syncs; never persisted.
 */
export const gitlabLabels = new Map<string, GitlabLabel[]>();

type Project = Pick<RepositoryRef, 'encoded'>;

/**
 * Reads every project's labels afresh and gives the errors of those that could not be read;
 * such a project keeps the labels it had. Projects no longer watched are forgotten.
 */
export async function loadGitlabLabels(projects: readonly Project[]): Promise<unknown[]> {
  const answers = await Promise.allSettled(
    projects.map(async (project) =>
      readLabels(await fetchGitlab(`projects/${project.encoded}/labels?per_page=100`)),
    ),
  );
  const watched = new Set(projects.map((project) => project.encoded ?? ''));
  for (const encoded of [...gitlabLabels.keys()]) {
    if (!watched.has(encoded)) gitlabLabels.delete(encoded);
  }
  const failures: unknown[] = [];
  projects.forEach((project, index) => {
    const answer = answers[index];
    if (answer?.status === 'fulfilled') gitlabLabels.set(project.encoded ?? '', answer.value);
    else failures.push(answer?.reason);
  });
  return failures;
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
