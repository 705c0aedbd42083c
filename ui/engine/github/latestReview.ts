import { isFullQuote, quoteOf } from './commentDescription';
import type { Activity, GithubReview } from './githubTypes';
import { lastEntryOfUncounted } from './pagedList';
import { stripMarkdown } from './stripMarkdown';

const verbs: Readonly<Record<string, string>> = {
  APPROVED: '*approved*',
  CHANGES_REQUESTED: '*requested changes*',
  COMMENTED: '*commented*',
  DISMISSED: '*dismissed review*',
};

function reviewDescription(review: GithubReview): string {
  const verb = verbs[review.state] ?? '';
  const quote = review.body ? quoteOf(stripMarkdown(review.body)).quote : '';
  if (quote !== '') return `${verb}: _${quote}${isFullQuote(quote) ? '...' : ''}_`;
  const verbAlone = review.state === 'APPROVED' || verb === '' ? verb : `${verb} on`;
  return `${verbAlone} this pull request`;
}

/** The newest review of a pull request, given the pull request's API URL. */
export async function latestReview(
  pullRequestUrl: string,
  pat: string | undefined,
): Promise<Activity | undefined> {
  const review = await lastEntryOfUncounted<GithubReview>(`${pullRequestUrl}/reviews`, pat);
  if (!review) return undefined;
  const activity: Activity = {
    description: reviewDescription(review),
    time: review.submitted_at ?? '',
    url: review.html_url,
  };
  if (review.user) activity.author = { login: review.user.login, avatar: review.user.avatar_url };
  return activity;
}
