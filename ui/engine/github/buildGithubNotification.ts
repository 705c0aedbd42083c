import { currentSession } from '../session';
import { config } from '../config';
import { fetchGithub } from '../fetchGithub';
import { patForRepository } from '../githubPat';
import { evaluatePriority } from '../priority/evaluatePriority';
import { githubPriorityFacts, type GithubSubjectFacts } from '../priority/priorityFacts';
import { fetchError, read, settings } from '../stores';
import type { ItemStatus, NotificationItem, SavedNotification } from '../types';
import type { BaseItem, BuildContext } from './buildContext';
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
import { pullRequestItem } from './pullRequestItem';
import { storedPriorityRules } from '../sync/syncInputs';

export function privateRepositoryMessage(fullName: string): string {
  return (
    `At least one notification comes from a private repository (${fullName}) for which you ` +
    'have not configured a Personal Access Token. Please go to GitHub settings and scroll down.'
  );
}

function itemStatus(thread: GithubThread, saved: SavedNotification | undefined): ItemStatus {
  if (saved?.status === 'pinned') return 'pinned';
  if (thread.unread) return 'unread';
  return saved?.status ?? 'unread';
}

function baseItem(thread: GithubThread, saved: SavedNotification | undefined): BaseItem {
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
      domain: new URL(config('GITHUB_WEB_URL')).host,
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
      return pullRequest
        ? { item: await pullRequestItem(pullRequest, context), rated: pullRequest }
        : { item: undefined };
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
      return { item: workflowRunItem(thread, base) };
    default:
      return { item: unsupportedItem(thread, base) };
  }
}

/**
 * Turns one notification thread into an item, or into nothing when the thread shows
 * nothing new. A failing subject request is reported in `fetchError` and gives nothing, so
 * the thread is tried again next time; any other failing request rejects.
 */
export async function buildGithubNotification(
  thread: GithubThread,
  stored: readonly SavedNotification[],
  firstLoad: boolean,
): Promise<NotificationItem | undefined> {
  const saved = stored.find((entry) => entry.id === thread.id);
  const pat = patForRepository(thread.repository, read(settings).pats);

  let subject: unknown;
  if (thread.subject.url) {
    try {
      subject = await fetchGithub(thread.subject.url, patOption(pat));
    } catch {
      // GitHub answers 404 for a private repository the token cannot read, so whatever the
      // status, the message names the likeliest cause.
      fetchError.set(privateRepositoryMessage(thread.repository.full_name));
      return undefined;
    }
  }

  const context: BuildContext = { thread, base: baseItem(thread, saved), saved, firstLoad, pat };
  const { item, rated } = await completeItem(subject, context);
  if (!item) return undefined;
  const viewer = currentSession()?.githubUser?.login;
  return evaluatePriority(
    item,
    githubPriorityFacts(rated as GithubSubjectFacts | undefined, thread.reason, viewer),
    storedPriorityRules(),
  );
}
