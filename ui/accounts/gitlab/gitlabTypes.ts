// The parts of GitLab's REST answers that the event builder reads, with GitLab's own field
// names, as readGitlabAnswers.ts leaves them: a field that was missing or of the wrong type
// is absent (or null where GitLab itself writes null).
import type { RepositoryRef } from '$engine/types';

export interface GitlabUser {
  username: string;
  name?: string;
  /** Absent when the instance serves no avatar for the user. */
  avatar_url?: string;
}

export interface GitlabPushData {
  /** "branch" or "tag". */
  ref_type: string | null;
  ref: string | null;
  commit_title: string | null;
}

export interface GitlabEventNote {
  body: string | null;
  noteable_id: number | null;
  noteable_iid: number | null;
  /** "Issue", "MergeRequest", "Commit", "Snippet". */
  noteable_type: string | null;
}

export interface GitlabEvent {
  id: number;
  action_name: string;
  target_id: number | null;
  target_iid: number | null;
  /** "Issue", "MergeRequest", "Note", "DiffNote", "DiscussionNote", "Milestone", or null. */
  target_type: string | null;
  created_at: string;
  author?: GitlabUser;
  push_data?: GitlabPushData;
  note?: GitlabEventNote;
}

/** An event together with the watched project it was read from. */
export interface ProjectEvent extends GitlabEvent {
  repository: RepositoryRef;
}

/** An issue or a merge request; only merge requests carry `source_branch`. */
export interface GitlabTarget {
  iid: number;
  title: string;
  /** "opened", "closed", "merged" or "locked". */
  state: string;
  draft?: boolean;
  source_branch?: string;
  web_url?: string;
  labels: string[];
  author?: GitlabUser;
  assignees: { username: string }[];
  reviewers: { username: string }[];
  user_notes_count?: number;
  upvotes?: number;
  downvotes?: number;
}

export interface GitlabLabel {
  name: string;
  /** "#" and six hexadecimal digits. */
  color: string;
}

export interface GitlabNote {
  body: string;
}

/** The events of one issue, merge request or pushed branch, newest first. */
export interface EventGroup {
  /** The id of the item of the group's issue or merge request (see gitlabItemId). */
  itemId?: string;
  /** The pushed branch; push groups only. */
  ref?: string;
  events: ProjectEvent[];
  target?: GitlabTarget;
  /** GitLab answered 404 for the issue or merge request: it is gone, or hidden from the user. */
  targetGone?: boolean;
}

export const isMergeRequest = (target: { source_branch?: string } | undefined): boolean =>
  typeof target?.source_branch === 'string';
