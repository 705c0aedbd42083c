import { isMergeRequest, type GitlabTarget } from './gitlabTypes';

type StatedTarget = Pick<GitlabTarget, 'state' | 'draft' | 'source_branch'>;

/** Open, including a merge request GitLab holds "locked" for the moment it is being merged. */
export function isOpenTarget(target: StatedTarget): boolean {
  return target.state === 'opened' || (isMergeRequest(target) && target.state === 'locked');
}

/** The icon of an issue or merge request; any other state fails with "Invalid state". */
export function gitlabStateIcon(target: StatedTarget): string {
  if (isMergeRequest(target)) {
    if (isOpenTarget(target)) return target.draft ? 'draft-pr' : 'open-pr';
    if (target.state === 'closed') return 'closed-pr';
    if (target.state === 'merged') return 'merged-pr';
  } else {
    if (target.state === 'opened') return 'open-issue';
    if (target.state === 'closed') return 'completed-issue';
  }
  throw new Error('Invalid state');
}
