// Makes every GitHub request the app makes, through the engine's own request code, against
// the simulator: the sign-in's user, the notification pages, each thread's subject and the
// lookups behind its item, the discussion search (also for awkward titles), the update
// check's latest release, and the two writes. The recorder sees the wire.
import { fetchGithub } from '$engine/fetchGithub';
import { findDiscussion } from '$engine/github/findDiscussion';
import type { GithubIssue, GithubPullRequest, GithubThread } from '$engine/github/githubTypes';
import { latestComment } from '$engine/github/latestComment';
import { latestCommit } from '$engine/github/latestCommit';
import { latestReview } from '$engine/github/latestReview';
import { markThreadRead } from '$engine/sync/itemActions';
import { fetchThreadList } from '$engine/sync/githubThreads';
import type { Recorder } from './recorder';

// Titles whose search text and GraphQL literal must survive quoting: quotes, backslashes,
// line breaks, search operators, a leading "-".
export const awkwardTitles = [
  'Say "hello" to the \'new\' parser',
  'Paths like C:\\temp\\ and a trailing \\',
  'First line\nsecond line\r\nthird\ttabbed',
  'NOT a regression: repo:other/place in:body',
  '-leading dash and "NOT" inside',
  'Emoji 🚀 and unicode \u2028 separator',
];

// The app's own releases, read by its update check.
const programReleases = 'repos/notewell/notewell/releases/latest';

/** A failed request is recorded like any other: the walk goes on. */
async function attempt<T>(request: () => Promise<T>): Promise<T | undefined> {
  try {
    return await request();
  } catch {
    return undefined;
  }
}

async function threadLookups(thread: GithubThread): Promise<void> {
  const subjectUrl = thread.subject.url;
  if (thread.subject.type === 'Discussion') {
    await attempt(() => findDiscussion(thread, undefined));
    return;
  }
  if (!subjectUrl) return;
  const subject = await attempt(() => fetchGithub<GithubIssue | GithubPullRequest>(subjectUrl));
  if (!subject) return;
  const lookups: Promise<unknown>[] = [];
  if (subject.comments > 0) {
    lookups.push(attempt(() => latestComment(subject.comments_url, subject.comments, undefined)));
  }
  if (thread.subject.type === 'PullRequest') {
    const pull = subject as GithubPullRequest;
    if (pull.review_comments > 0) {
      lookups.push(
        attempt(() => latestComment(pull.review_comments_url, pull.review_comments, undefined)),
      );
    }
    if (pull.commits > 0) {
      lookups.push(attempt(() => latestCommit(pull.commits_url, pull.commits, undefined)));
    }
    lookups.push(attempt(() => latestReview(pull.url, undefined)));
  }
  await Promise.all(lookups);
}

export async function makeGithubRequests(recorder: Recorder, accessToken: string): Promise<void> {
  await attempt(() => fetchGithub('user', { accessToken }));
  const threads = (await attempt(() => fetchThreadList(100))) ?? [];
  if (threads.length === 0) throw new Error('the simulator listed no notification threads');
  for (const thread of threads) await threadLookups(thread);

  // The search of a discussion thread as the engine sends it, under awkward titles.
  const searched = threads.find((thread) => thread.subject.type === 'Discussion') ?? threads[0]!;
  for (const title of awkwardTitles) {
    const thread = { ...searched, subject: { ...searched.subject, title } };
    await attempt(() => findDiscussion(thread, undefined));
  }
  await attempt(() => fetchGithub(programReleases));

  // The writes last: they change what the reads above saw.
  const unread = threads.find((thread) => thread.unread) ?? threads[0]!;
  markThreadRead(unread.id);
  await recorder.settled();
  // As the "All" action of the Unread column sends it.
  await attempt(() => fetchGithub('notifications', { method: 'PUT', body: { read: true } }));
}
