/** What the priority criteria need to know about an item's subject, whatever its provider. */
export interface PriorityFacts {
  assigned: boolean;
  mentioned: boolean;
  reviewRequested: boolean;
  /** "open" or "closed"; absent when there is no subject or it has no state. */
  state?: string;
  manyComments: boolean;
  manyReactions: boolean;
}

/** The fields read from a GitHub issue, pull request, commit or release. */
export interface GithubSubjectFacts {
  assignees?: readonly { login: string }[] | null;
  state?: string | null;
  comments?: number | null;
  reactions?: { total_count: number } | null;
}

const many = (count: number | null | undefined) => (count ?? 0) > 5;

/**
 * Facts of a GitHub thread: the subject the builder loaded (none for discussions and
 * workflow runs), the thread's reason and the signed-in user's login.
 */
export function githubPriorityFacts(
  subject: GithubSubjectFacts | undefined,
  reason: string,
  viewerLogin: string | undefined,
): PriorityFacts {
  const facts: PriorityFacts = {
    assigned:
      viewerLogin !== undefined &&
      (subject?.assignees ?? []).some((assignee) => assignee.login === viewerLogin),
    mentioned: reason === 'mention' || reason === 'team_mention',
    reviewRequested: reason === 'review_requested',
    manyComments: many(subject?.comments),
    manyReactions: many(subject?.reactions?.total_count),
  };
  if (typeof subject?.state === 'string') facts.state = subject.state;
  return facts;
}

/** The fields read from a GitLab issue or merge request. */
export interface GitlabTargetFacts {
  state?: string | null;
  user_notes_count?: number | null;
  upvotes?: number | null;
  downvotes?: number | null;
}

export interface GitlabInvolvement {
  assigned: boolean;
  mentioned: boolean;
  reviewRequested: boolean;
}

const gitlabStates: Readonly<Record<string, string>> = { opened: 'open', merged: 'closed' };

/** Facts of a GitLab event group: its issue or merge request and the builder's own tests. */
export function gitlabPriorityFacts(
  target: GitlabTargetFacts | undefined,
  involvement: GitlabInvolvement,
): PriorityFacts {
  const facts: PriorityFacts = {
    ...involvement,
    manyComments: many(target?.user_notes_count),
    manyReactions: many((target?.upvotes ?? 0) + (target?.downvotes ?? 0)),
  };
  if (typeof target?.state === 'string') facts.state = gitlabStates[target.state] ?? target.state;
  return facts;
}
