import { isMergeRequest, type GitlabTarget } from './gitlabTypes';

type StatedTarget = Pick<GitlabTarget, 'state' | 'draft' | 'source_branch'>;

/** The icon of an issue or merge request; any other state (a locked merge request) fails. */
export function gitlabStateIcon(target: StatedTarget): string {
  if (isMergeRequest(target)) {
    if (target.state === 'opened') return target.draft ? 'draft-pr' : 'open-pr';
    if (target.state === 'closed') return 'closed-pr';
    if (target.state === 'merged') return 'merged-pr';
  } else {
    if (target.state === 'opened') return 'open-issue';
    if (target.state === 'closed') return 'completed-issue';
  }
  throw new Error('Invalid state');
}
