import { fetchGithub } from '../fetchGithub';
import { criterionLabels } from '../priority/criteria';
import type { NotificationItem } from '../types';
import { insideWindow, nearestActivity } from './activityWindow';
import type { BuildContext } from './buildContext';
import { issueLikeItem, type SubjectActivity } from './issueLikeItem';
import type { Activity, GithubPullRequest } from './githubTypes';
import { latestComment } from './latestComment';
import { latestCommit } from './latestCommit';
import { latestReview } from './latestReview';
import { personFromAccount } from './person';
import { patOption } from './pagedList';
import { pullRequestIcon } from './subjectIcons';

function byCreator(pullRequest: GithubPullRequest, description: string): SubjectActivity {
  return {
    ...(pullRequest.user && { author: personFromAccount(pullRequest.user) }),
    description,
  };
}

/**
 * A review request with nothing else new. Once the item carries the "Review requested"
 * priority it was announced already, and the thread shows nothing new.
 */
function reviewRequestFallback(
  pullRequest: GithubPullRequest,
  shown: BuildContext['shown'],
): SubjectActivity | undefined {
  if (shown?.priority?.label === criterionLabels['review-request']) return undefined;
  return byCreator(pullRequest, '*requested your review*');
}

/** The pull request's own story by its state, when no newer activity can be found. */
function stateStory(pullRequest: GithubPullRequest): SubjectActivity {
  if (pullRequest.state !== 'closed') return byCreator(pullRequest, '*opened* this pull request');
  const closer = pullRequest.merged_by ?? pullRequest.user;
  return {
    ...(closer && { author: personFromAccount(closer) }),
    description: `*${pullRequest.merged_by ? 'merged' : 'closed'}* this pull request`,
  };
}

/** Latest comment, review comment, commit or review, nearest to the thread's update. */
async function latestLookup(
  pullRequest: GithubPullRequest,
  context: BuildContext,
): Promise<Activity | undefined> {
  const { pat } = context;
  const found = await Promise.all([
    pullRequest.review_comments !== 0
      ? latestComment(pullRequest.review_comments_url, pullRequest.review_comments, pat)
      : undefined,
    pullRequest.comments !== 0
      ? latestComment(pullRequest.comments_url, pullRequest.comments, pat)
      : undefined,
    pullRequest.commits !== 0
      ? latestCommit(pullRequest.commits_url, pullRequest.commits, pat)
      : undefined,
    latestReview(pullRequest.url, pat),
  ]);
  return nearestActivity(found, context.thread.updated_at);
}

async function pullRequestActivity(
  pullRequest: GithubPullRequest,
  context: BuildContext,
): Promise<SubjectActivity | undefined> {
  const { updated_at: updatedAt, reason } = context.thread;
  const reviewRequested = reason === 'review_requested';

  if (
    pullRequest.state === 'open' &&
    insideWindow(updatedAt, pullRequest.created_at) &&
    !reviewRequested
  ) {
    return byCreator(pullRequest, '*opened* this pull request');
  }
  if (pullRequest.state === 'closed' && insideWindow(updatedAt, pullRequest.closed_at)) {
    return stateStory(pullRequest);
  }
  let nearest: Activity | undefined;
  if (
    pullRequest.review_comments !== 0 ||
    pullRequest.comments !== 0 ||
    pullRequest.commits !== 0
  ) {
    nearest = await latestLookup(pullRequest, context);
    if (nearest && insideWindow(updatedAt, nearest.time)) return nearest;
  }
  if (reviewRequested) return reviewRequestFallback(pullRequest, context.shown);
  // Activity that leaves no trace here (an assignment, a label) is told by the latest
  // activity known, so that the thread still gets an item.
  return nearest ?? stateStory(pullRequest);
}

export async function pullRequestItem(
  pullRequest: GithubPullRequest,
  context: BuildContext,
): Promise<NotificationItem | undefined> {
  const activity = await pullRequestActivity(pullRequest, context);
  return issueLikeItem(pullRequest, activity, context, pullRequestIcon(pullRequest), 'pr');
}

/**
 * GitHub's pull request object has no reactions; its issue representation has them. Asked for
 * only when a rule weighs reactions, so no request is added otherwise.
 */
export async function withIssueReactions(
  pullRequest: GithubPullRequest,
  pat: string | undefined,
): Promise<GithubPullRequest> {
  if (!pullRequest.issue_url) return pullRequest;
  const issue = await fetchGithub<{ reactions?: unknown }>(pullRequest.issue_url, patOption(pat));
  const reactions = issue?.reactions as { total_count?: unknown } | undefined;
  if (typeof reactions?.total_count !== 'number') return pullRequest;
  return { ...pullRequest, reactions: { total_count: reactions.total_count } };
}
