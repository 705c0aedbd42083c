import { commentDescription } from './commentDescription';
import type { Activity, GithubComment } from './githubTypes';
import { lastEntryOfCounted } from './pagedList';
import { personFromAccount } from './person';
import { stripMarkdown } from './stripMarkdown';

/** The newest comment of an issue or pull request (or of its review threads). */
export async function latestComment(
  commentsUrl: string,
  count: number,
  pat: string | undefined,
): Promise<Activity | undefined> {
  const comment = await lastEntryOfCounted<GithubComment>(commentsUrl, count, pat);
  if (!comment) return undefined;
  const activity: Activity = {
    description: commentDescription(stripMarkdown(comment.body ?? '')),
    time: comment.created_at,
    url: comment.html_url,
  };
  if (comment.user) activity.author = personFromAccount(comment.user);
  return activity;
}
