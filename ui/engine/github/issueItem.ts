import type { NotificationItem, PersonRef } from '../types';
import { insideWindow } from './activityWindow';
import type { BuildContext } from './buildContext';
import { previousActivity, showsNothingNew } from './descriptionRule';
import type { GithubIssue } from './githubTypes';
import { latestComment } from './latestComment';
import { personFromAccount } from './person';
import { skippedThreads } from './skippedThreads';
import { issueIcon } from './subjectIcons';

interface IssueActivity {
  author?: PersonRef;
  description: string;
  url?: string;
}

async function issueActivity(
  issue: GithubIssue,
  context: BuildContext,
): Promise<IssueActivity | undefined> {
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
  if (issue.comments !== 0) return latestComment(issue.comments_url, issue.comments, context.pat);
  return undefined;
}

export async function issueItem(
  issue: GithubIssue,
  context: BuildContext,
): Promise<NotificationItem | undefined> {
  const icon = issueIcon(issue);
  const activity = await issueActivity(issue, context);
  const description = activity?.description ?? '';
  if (showsNothingNew(description, context.saved, context.firstLoad)) {
    skippedThreads.add(context.thread.id);
    return undefined;
  }
  const item: NotificationItem = {
    ...context.base,
    description,
    icon,
    opened: issue.state === 'open',
    number: issue.number,
    labels: issue.labels,
    url: activity?.url ?? issue.html_url,
    type: 'issue',
  };
  if (activity?.author) item.author = activity.author;
  if (issue.user) item.creator = personFromAccount(issue.user);
  const previously = previousActivity(context.saved, description);
  if (previously) item.previously = previously;
  return item;
}
