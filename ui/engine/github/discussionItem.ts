import type { NotificationItem } from '../types';
import type { BuildContext } from './buildContext';
import { commentDescription } from './commentDescription';
import { previousActivity } from './descriptionRule';
import { findDiscussion } from './findDiscussion';

function discussionNumber(url: string): number | undefined {
  const number = Number.parseInt(url.split('/').at(-1) ?? '', 10);
  return Number.isNaN(number) ? undefined : number;
}

/** Every rebuild gives an item: discussions have no description rule. */
export async function discussionItem(context: BuildContext): Promise<NotificationItem | undefined> {
  const discussion = await findDiscussion(context.thread, context.pat);
  if (!discussion) return undefined;

  const latest = discussion.latest;
  const description = latest ? commentDescription(latest.bodyText) : 'New activity on discussion';
  const item: NotificationItem = {
    ...context.base,
    description,
    icon: discussion.isAnswered ? 'answered-discussion' : 'open-discussion',
    url: latest ? `${discussion.url}#discussioncomment-${latest.databaseId}` : discussion.url,
    type: 'discussion',
  };
  const number = discussionNumber(discussion.url);
  if (number !== undefined) item.number = number;
  if (latest?.author) {
    item.author = {
      login: latest.author.login,
      avatar: latest.author.avatarUrl,
      bot: latest.author.__typename === 'Bot',
    };
  }
  const previously = previousActivity(context.saved, description);
  if (previously) item.previously = previously;
  return item;
}
