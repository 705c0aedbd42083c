import type { ItemType, NotificationItem, PersonRef } from '../types';
import type { BuildContext } from './buildContext';
import { previousActivity, showsNothingNew } from './descriptionRule';
import type { GithubIssueLike } from './githubTypes';
import { personFromAccount } from './person';

/** The latest activity on an issue or a pull request, as its card tells it. */
export interface SubjectActivity {
  author?: PersonRef;
  description: string;
  url?: string;
}

/** The item of an issue or a pull request from its latest activity; undefined when nothing is new. */
export function issueLikeItem(
  subject: GithubIssueLike,
  activity: SubjectActivity | undefined,
  context: BuildContext,
  icon: string,
  type: ItemType,
): NotificationItem | undefined {
  const description = activity?.description ?? '';
  if (showsNothingNew(description, context.saved, context.shown)) return undefined;
  const item: NotificationItem = {
    ...context.base,
    description,
    icon,
    opened: subject.state === 'open',
    number: subject.number,
    labels: subject.labels,
    url: activity?.url ?? subject.html_url,
    type,
  };
  if (activity?.author) item.author = activity.author;
  if (subject.user) item.creator = personFromAccount(subject.user);
  const previously = previousActivity(context.saved, description);
  if (previously) item.previously = previously;
  return item;
}
