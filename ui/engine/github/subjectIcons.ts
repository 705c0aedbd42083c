import type { GithubIssue, GithubPullRequest } from './githubTypes';

export function issueIcon(issue: Pick<GithubIssue, 'state' | 'state_reason'>): string {
  if (issue.state === 'open') return 'open-issue';
  if (issue.state === 'closed') {
    return issue.state_reason === 'completed' ? 'completed-issue' : 'closed-issue';
  }
  throw new Error('Invalid state');
}

export function pullRequestIcon(
  pullRequest: Pick<GithubPullRequest, 'state' | 'draft' | 'merged'>,
): string {
  if (pullRequest.state === 'open') return pullRequest.draft ? 'draft-pr' : 'open-pr';
  if (pullRequest.state === 'closed') return pullRequest.merged ? 'merged-pr' : 'closed-pr';
  throw new Error('Invalid state');
}
