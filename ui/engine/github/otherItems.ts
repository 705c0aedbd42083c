import type { NotificationItem } from '../types';
import type { BaseItem } from './buildContext';
import { parseWorkflowRun, workflowIcon } from './checkSuite';
import type { GithubCommit, GithubRelease, GithubThread } from './githubTypes';
import { commitAuthor } from './latestCommit';
import { personFromAccount } from './person';

export function commitItem(commit: GithubCommit, base: BaseItem): NotificationItem {
  return {
    ...base,
    author: commitAuthor(commit),
    description: '*made a commit*',
    icon: 'commit',
    url: commit.html_url,
    type: 'commit',
  };
}

export function releaseItem(release: GithubRelease, base: BaseItem): NotificationItem {
  const labels = [{ name: release.tag_name, color: 'auto' }];
  if (release.prerelease) labels.push({ name: 'pre-release', color: 'FFA723' });
  return {
    ...base,
    // A deleted account leaves a release without author.
    ...(release.author && { author: personFromAccount(release.author) }),
    description: 'made a release',
    icon: 'release',
    labels,
    url: release.html_url,
    type: 'release',
  };
}

export function workflowRunItem(
  thread: GithubThread,
  base: BaseItem,
  webUrl: string,
): NotificationItem {
  const { name, outcome, branch } = parseWorkflowRun(thread.subject.title);
  return {
    ...base,
    title: `${name} for ${branch}`,
    description: `Workflow run ${outcome}`,
    icon: workflowIcon(thread.subject.title),
    url: `${webUrl}/${thread.repository.full_name}/pull/${branch}`,
    type: 'workflow',
  };
}

export function unsupportedItem(thread: GithubThread, base: BaseItem): NotificationItem {
  return {
    ...base,
    description: `'${thread.subject.type}' notifications are not yet fully supported`,
    icon: 'unsupported',
    type: 'workflow',
  };
}
