import { quoteOf } from '$engine/github/commentDescription';
import { stripMarkdown } from '$engine/github/stripMarkdown';
import type { PersonRef } from '$engine/types';
import type { GitlabEvent, GitlabUser } from './gitlabTypes';

export interface EventStory {
  /** Absent when GitLab did not say who it was. */
  author?: PersonRef;
  description: string;
}

export function gitlabPerson(user: GitlabUser): PersonRef {
  const person: PersonRef = { login: user.username };
  if (user.name !== undefined) person.name = user.name;
  if (user.avatar_url) person.avatar = user.avatar_url;
  return person;
}

function commentStory(event: GitlabEvent, me: string | undefined): string {
  // Unlike GitHub comments, a cut quote gets no "...".
  const { quote } = quoteOf(stripMarkdown(event.note?.body ?? ''));
  if (event.target_type === 'DiffNote' && event.author?.username !== me) {
    return quote === ''
      ? '*requested changes* on this pull request'
      : `*requested changes*: _${quote}_`;
  }
  return `*commented*: _${quote}_`;
}

function describe(event: GitlabEvent, hasTarget: boolean, me: string | undefined): string {
  const noun = event.target_type === 'Issue' ? 'issue' : 'merge request';
  switch (event.action_name) {
    case 'pushed new':
    case 'pushed to':
      return hasTarget
        ? `*committed*: _${event.push_data?.commit_title ?? ''}_`
        : '*made a commit*';
    case 'opened':
      return `*opened* this ${noun}`;
    case 'closed':
      return `*closed* this ${noun}`;
    case 'reopened':
      return `*reopened* this ${noun}`;
    case 'accepted':
      return '*merged* this merge request';
    case 'approved':
      return '*approved* this merge request';
    case 'commented on':
      return commentStory(event, me);
    default:
      return '';
  }
}

/** Who did what in one event; `me` is the signed-in GitLab username. */
export function describeGitlabEvent(
  event: GitlabEvent,
  hasTarget: boolean,
  me: string | undefined,
): EventStory {
  const description = describe(event, hasTarget, me);
  return event.author ? { author: gitlabPerson(event.author), description } : { description };
}
