import { fetchGithub } from '../fetchGithub';
import { discussionQuery, discussionSearchText } from './discussionQuery';
import type {
  Connection,
  DiscussionEntry,
  DiscussionEntryAnswer,
  DiscussionNode,
  DiscussionSearchAnswer,
  GithubThread,
} from './githubTypes';
import { patOption } from './pagedList';

export interface FoundDiscussion {
  url: string;
  latest?: DiscussionEntry;
  isAnswered: boolean;
}

/**
 * Two discussions may share a title; the one the user follows is the likelier source of the
 * notification, but when the user follows neither the first still stands.
 */
function pickDiscussion(nodes: readonly DiscussionNode[], title: string) {
  const sameTitle = nodes.filter((node) => node.title === title);
  if (sameTitle.length <= 1) return sameTitle[0];
  return sameTitle.find((node) => node.viewerSubscription === 'SUBSCRIBED') ?? sameTitle[0];
}

/** The nodes of a connection that arrived whole enough to read. */
function nodesOf<T>(connection: Connection<T> | null | undefined): T[] {
  return (connection?.edges ?? []).flatMap((edge) =>
    typeof edge?.node === 'object' && edge.node !== null ? [edge.node] : [],
  );
}

/** The last entry with a database id: one without cannot be linked to, and is passed over. */
function lastWholeEntry(entries: readonly DiscussionEntryAnswer[]): DiscussionEntry | undefined {
  for (let index = entries.length - 1; index >= 0; index--) {
    const entry = entries[index]!;
    if (typeof entry.databaseId === 'number') return { ...entry, databaseId: entry.databaseId };
  }
  return undefined;
}

/** The newest reply of each comment, then the last comment; later ones win equal times. */
function latestEntry(discussion: DiscussionNode): DiscussionEntry | undefined {
  const comments = nodesOf(discussion.comments);
  const candidates: DiscussionEntry[] = comments.flatMap((comment) => {
    const reply = lastWholeEntry(nodesOf(comment.replies));
    return reply ? [reply] : [];
  });
  const lastComment = lastWholeEntry(comments);
  if (lastComment) candidates.push(lastComment);

  let latest: DiscussionEntry | undefined;
  for (const candidate of candidates) {
    if (!latest || candidate.createdAt >= latest.createdAt) latest = candidate;
  }
  return latest;
}

/** Searches the thread's discussion by title; nothing when GitHub finds none or answers no data. */
export async function findDiscussion(
  thread: GithubThread,
  pat: string | undefined,
): Promise<FoundDiscussion | undefined> {
  const searchText = discussionSearchText(
    thread.subject.title,
    thread.repository.full_name,
    thread.updated_at,
  );
  const answer = await fetchGithub<DiscussionSearchAnswer>('graphql', {
    method: 'POST',
    body: { query: discussionQuery(searchText) },
    ...patOption(pat),
  });
  const nodes = nodesOf(answer?.data?.search);
  const discussion = pickDiscussion(nodes, thread.subject.title);
  if (!discussion) return undefined;

  const found: FoundDiscussion = {
    url: discussion.url,
    isAnswered: discussion.isAnswered === true,
  };
  const latest = latestEntry(discussion);
  if (latest) found.latest = latest;
  return found;
}
