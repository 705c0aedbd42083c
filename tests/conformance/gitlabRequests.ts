// Makes every GitLab request the app makes, through the engine's own code, against the
// simulator: the sign-in's user, each watched project, and a first-load sync of the GitLab
// half (labels, events, each group's issue or merge request and its notes).
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';
import { fetchGitlab } from '$accounts/gitlab/fetchGitlab';
import { gitlabProject } from '$engine/sync/gitlabProjects';

export async function makeGitlabRequests(
  accessToken: string,
  watched: readonly { url: string; id: number }[],
): Promise<void> {
  await fetchGitlab('user', { accessToken }).catch(() => undefined);
  const projects = watched.map(gitlabProject);
  for (const project of projects) {
    await fetchGitlab(`projects/${project.encoded}`).catch(() => undefined);
  }
  // Failed requests are recorded and checked like any other; the sync's outcome is not ours.
  await buildGitlabItems({
    projects,
    stored: [],
    firstLoad: true,
    current: [],
    me: 'demo-dev',
    priorityRules: [],
  });
}
