import { fetchGithub } from '../fetchGithub';
import { patForRepository } from '../githubPat';
import { evaluatePriority } from '../priority/evaluatePriority';
import { githubPriorityFacts, type GithubSubjectFacts } from '../priority/priorityFacts';
import { ProviderError } from '../providerRequest';
import type { ItemStatus, NotificationItem, SavedNotification } from '../types';
import type { BaseItem, BuildContext, ThreadOutcome, ThreadRequest } from './buildContext';
import { discussionItem } from './discussionItem';
import type {
  GithubCommit,
  GithubIssue,
  GithubPullRequest,
  GithubRelease,
  GithubThread,
} from './githubTypes';
import { issueItem } from './issueItem';
import { commitItem, releaseItem, unsupportedItem, workflowRunItem } from './otherItems';
import { patOption } from './pagedList';
import { pullRequestItem, withIssueReactions } from './pullRequestItem';

export function privateRepositoryMessage(fullName: string): string {
  return (
    `At least one notification comes from a private repository (${fullName}) for which you ` +
    'have not configured a Personal Access Token. Please go to GitHub settings and scroll down.'
  );
}

/**
 * The status a rebuilt thread takes. A pin always holds; while the thread has no activity
 * after the stored record, the stored status holds too, whatever GitHub's unread flag says
 * (a mark-read that never reached GitHub, an item made done on arrival). New activity makes
 * an unread thread unread again.
 */
export function itemStatus(thread: GithubThread, saved: SavedNotification | undefined): ItemStatus {
  if (saved?.status === 'pinned') return 'pinned';
  if (saved && saved.time === thread.updated_at) return saved.status;
  if (thread.unread) return 'unread';
  return saved?.status ?? 'unread';
}

function baseItem(
  thread: GithubThread,
  saved: SavedNotification | undefined,
  webUrl: string,
): BaseItem {
  return {
    id: thread.id,
    from: 'github',
    status: itemStatus(thread, saved),
    muted: saved?.muted ?? false,
    time: thread.updated_at,
    title: thread.subject.title,
    repository: {
      id: thread.repository.id,
      url: thread.repository.html_url,
      namespace: thread.repository.full_name,
      domain: new URL(webUrl).host,
    },
    ownerAvatar: thread.repository.owner.avatar_url,
  };
}

type Subject = GithubIssue | GithubPullRequest | GithubCommit | GithubRelease;

/** The item for one subject type, and the subject the priority rules look at. */
async function completeItem(
  subject: unknown,
  context: BuildContext,
): Promise<{ item: NotificationItem | undefined; rated?: Subject }> {
  const { thread, base } = context;
  switch (thread.subject.type) {
    case 'Issue': {
      const issue = subject as GithubIssue | undefined;
      return issue ? { item: await issueItem(issue, context), rated: issue } : { item: undefined };
    }
    case 'PullRequest': {
      const pullRequest = subject as GithubPullRequest | undefined;
      if (!pullRequest) return { item: undefined };
      const item = await pullRequestItem(pullRequest, context);
      const weighsReactions = context.inputs.priorityRules.some(
        (rule) => rule.criteria === 'many-reactions',
      );
      if (!item || !weighsReactions) return { item, rated: pullRequest };
      return { item, rated: await withIssueReactions(pullRequest, context.pat) };
    }
    case 'Commit': {
      const commit = subject as GithubCommit | undefined;
      return commit ? { item: commitItem(commit, base), rated: commit } : { item: undefined };
    }
    case 'Release': {
      const release = subject as GithubRelease | undefined;
      return release ? { item: releaseItem(release, base), rated: release } : { item: undefined };
    }
    case 'Discussion':
      return { item: await discussionItem(context) };
    case 'CheckSuite':
      return { item: workflowRunItem(thread, base, context.inputs.webUrl) };
    default:
      return { item: unsupportedItem(thread, base) };
  }
}

const isObject = (value: unknown) => typeof value === 'object' && value !== null;

async function buildThread(thread: GithubThread, request: ThreadRequest): Promise<ThreadOutcome> {
  const { saved, shown, inputs } = request;
  const pat = patForRepository(thread.repository, inputs.pats);

  let subject: unknown;
  if (thread.subject.url) {
    try {
      subject = await fetchGithub(thread.subject.url, patOption(pat));
      if (!isObject(subject)) throw new ProviderError('malformed');
    } catch (error) {
      return { kind: 'failed', error, subjectRequest: true };
    }
  }

  const context: BuildContext = {
    thread,
    base: baseItem(thread, saved, inputs.webUrl),
    saved,
    shown,
    inputs,
    pat,
  };
  const { item, rated } = await completeItem(subject, context);
  if (!item) return { kind: thread.subject.type === 'Discussion' ? 'not-found' : 'nothing-new' };
  const facts = githubPriorityFacts(
    rated as GithubSubjectFacts | undefined,
    thread.reason,
    inputs.viewer,
  );
  return { kind: 'item', item: evaluatePriority(item, facts, inputs.priorityRules) };
}

/**
 * Turns one notification thread into an item, or tells why it gives none. Never rejects: a
 * failing request or an answer that cannot be read is a `failed` outcome of this thread
 * alone.
 */
export async function buildGithubNotification(
  thread: GithubThread,
  request: ThreadRequest,
): Promise<ThreadOutcome> {
  try {
    return await buildThread(thread, request);
  } catch (error) {
    return { kind: 'failed', error, subjectRequest: false };
  }
}
