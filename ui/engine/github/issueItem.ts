import type { NotificationItem } from '../types';
import { insideWindow } from './activityWindow';
import type { BuildContext } from './buildContext';
import { issueLikeItem, type SubjectActivity } from './issueLikeItem';
import type { GithubIssue } from './githubTypes';
import { latestComment } from './latestComment';
import { personFromAccount } from './person';
import { issueIcon } from './subjectIcons';

async function issueActivity(
  issue: GithubIssue,
  context: BuildContext,
): Promise<SubjectActivity | undefined> {
  const updatedAt = context.thread.updated_at;
  if (issue.state === 'open' && insideWindow(updatedAt, issue.created_at)) {
    return {
      ...(issue.user && { author: personFromAccount(issue.user) }),
      description: '*opened* this issue',
    };
  }
  if (issue.state === 'closed' && insideWindow(updatedAt, issue.closed_at)) {
    return {
      ...(issue.closed_by && { author: personFromAccount(issue.closed_by) }),
      description: '*closed* this issue',
    };
  }
  // No window here: the newest comment is the best account of the thread's news.
  if (issue.comments !== 0) {
    const comment = await latestComment(issue.comments_url, issue.comments, context.pat);
    if (comment) return comment;
  }
  // Activity that leaves no trace here (an assignment, a label) is told by the latest
  // activity known, so that the thread still gets an item.
  return issue.state === 'closed'
    ? {
        ...(issue.closed_by && { author: personFromAccount(issue.closed_by) }),
        description: '*closed* this issue',
      }
    : {
        ...(issue.user && { author: personFromAccount(issue.user) }),
        description: '*opened* this issue',
      };
}

export async function issueItem(
  issue: GithubIssue,
  context: BuildContext,
): Promise<NotificationItem | undefined> {
  const activity = await issueActivity(issue, context);
  return issueLikeItem(issue, activity, context, issueIcon(issue), 'issue');
}
