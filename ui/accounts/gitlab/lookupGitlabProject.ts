import { fetchGitlab } from './fetchGitlab';

/**
 * The id of the project at an encoded path on the signed-in instance. Rejects when GitLab
 * does not answer with a project: whatever host the user typed, only that instance is asked.
 */
export async function lookupGitlabProject(encodedPath: string): Promise<number> {
  const project = await fetchGitlab<{ id?: unknown }>(`projects/${encodedPath}`);
  const id = project?.id;
  if (typeof id !== 'number' || !Number.isSafeInteger(id) || id <= 0) {
    throw new Error('not a project');
  }
  return id;
}
