// The parts of GitHub's REST and GraphQL answers that the builder reads, with GitHub's
// own field names and nullability.
import type { PersonRef } from '../types';

export interface GithubAccount {
  login: string;
  avatar_url: string;
  /** "User", "Bot" or "Organization". */
  type: string;
}

export interface GithubThread {
  id: string;
  unread: boolean;
  reason: string;
  updated_at: string;
  subject: {
    title: string;
    /** Absent or null for discussions and workflow runs. */
    url?: string | null;
    type: string;
  };
  repository: {
    id: number;
    full_name: string;
    html_url: string;
    private: boolean;
    owner: GithubAccount;
  };
}

export interface GithubLabel {
  name: string;
  color: string;
  [field: string]: unknown;
}

export interface GithubIssueLike {
  number: number;
  state: string;
  html_url: string;
  user: GithubAccount | null;
  labels: GithubLabel[];
  assignees?: GithubAccount[] | null;
  created_at: string;
  closed_at: string | null;
  comments: number;
  comments_url: string;
  reactions?: { total_count: number };
}

export interface GithubIssue extends GithubIssueLike {
  /** "completed", "not_planned", "reopened" or null. */
  state_reason?: string | null;
  closed_by?: GithubAccount | null;
}

export interface GithubPullRequest extends GithubIssueLike {
  url: string;
  /** The pull request as an issue: the representation that carries its reactions. */
  issue_url?: string;
  draft?: boolean;
  merged?: boolean;
  merged_by?: GithubAccount | null;
  review_comments: number;
  review_comments_url: string;
  commits: number;
  commits_url: string;
}

export interface GithubCommit {
  html_url: string;
  /** The GitHub account of the commit's author; null when the author has none. */
  author: GithubAccount | null;
  commit: {
    author: { name: string; date: string } | null;
    message: string;
  };
}

export interface GithubRelease {
  html_url: string;
  tag_name: string;
  prerelease: boolean;
  author: GithubAccount | null;
}

export interface GithubComment {
  html_url: string;
  body?: string | null;
  user: GithubAccount | null;
  created_at: string;
}

export interface GithubReview {
  html_url: string;
  body: string | null;
  /** "APPROVED", "CHANGES_REQUESTED", "COMMENTED", "DISMISSED" or "PENDING". */
  state: string;
  user: GithubAccount | null;
  /** Absent while a review is pending. */
  submitted_at?: string | null;
}

export interface GraphqlActor {
  login: string;
  avatarUrl: string;
  __typename: string;
}

export interface DiscussionEntry {
  author: GraphqlActor | null;
  bodyText: string;
  databaseId: number;
  createdAt: string;
}

/**
 * A connection as GitHub's schema types it: edges and nodes may be null, as they are when an
 * entry cannot be shown (an organisation's SSO blocks its repository); errors come beside.
 */
export interface Connection<T> {
  edges?: ({ node?: T | null } | null)[] | null;
}

/** An entry as it arrives, before it is known to be whole. */
export type DiscussionEntryAnswer = Omit<DiscussionEntry, 'databaseId'> & {
  databaseId: number | null;
};

export interface DiscussionComment extends DiscussionEntryAnswer {
  replies?: Connection<DiscussionEntryAnswer> | null;
}

export interface DiscussionNode {
  viewerSubscription: string | null;
  title: string;
  url: string;
  isAnswered: boolean | null;
  comments?: Connection<DiscussionComment> | null;
}

export interface DiscussionSearchAnswer {
  data?: { search?: Connection<DiscussionNode> | null } | null;
  errors?: unknown[];
}

/** What a lookup found: the latest activity and who caused it. */
export interface Activity {
  author?: PersonRef;
  description: string;
  time: string;
  url?: string;
}
