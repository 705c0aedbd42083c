import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fetchGithub } from '../fetchGithub';
import type { NotificationItem } from '../types';
import { buildItem, buildOutcome, setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import {
  account,
  issueComment,
  pullRequest,
  pullRequestCommit,
  review,
  reviewComment,
  secondsBefore,
  thread,
  type FakeGithub,
} from './fixtures/githubFixtures';
import type { GithubPullRequest } from './githubTypes';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const pullUrl = 'https://api.github.com/repos/octo-org/Hello-World/pulls/1347';
const reviewCommentsUrl = `${pullUrl}/comments`;
const commentsUrl = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347/comments';
const commitsUrl = `${pullUrl}/commits`;
const reviewsUrl = `${pullUrl}/reviews`;

function pullThread(reason = 'subscribed') {
  return thread({
    reason,
    subject: { title: 'Amazing new feature', url: pullUrl, type: 'PullRequest' },
  });
}

describe('pull request items', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  let shown: NotificationItem | undefined;
  beforeEach(() => {
    shown = undefined;
  });

  function build(subject: GithubPullRequest, reason = 'subscribed') {
    github.answer(pullUrl, subject);
    return buildItem(pullThread(reason), [], shown ? { shown } : {});
  }

  /** Every lookup finds one entry, each `seconds` before the update (negative: after). */
  function activities(times: {
    reviewComment: number;
    comment: number;
    commit: number;
    review: number;
  }) {
    github.list(reviewCommentsUrl, [
      reviewComment({ created_at: secondsBefore(times.reviewComment) }),
    ]);
    github.list(commentsUrl, [issueComment({ created_at: secondsBefore(times.comment) })]);
    github.list(commitsUrl, [pullRequestCommit(secondsBefore(times.commit))]);
    github.list(reviewsUrl, [review({ submitted_at: secondsBefore(times.review) })]);
    return pullRequest({ review_comments: 1, comments: 1, commits: 1 });
  }

  it('tells a pull request opened in the window, with every pull request field', async () => {
    const item = await build(pullRequest({ created_at: secondsBefore(12) }));
    expect(item).toMatchObject({
      author: { login: 'octocat', bot: false },
      creator: { login: 'octocat' },
      description: '*opened* this pull request',
      icon: 'open-pr',
      opened: true,
      number: 1347,
      labels: [expect.objectContaining({ name: 'enhancement', color: 'a2eeef' })],
      url: 'https://github.com/octo-org/Hello-World/pull/1347',
      type: 'pr',
    });
  });

  it('draws an open draft with the draft icon', async () => {
    const item = await build(pullRequest({ created_at: secondsBefore(1), draft: true }));
    expect(item?.icon).toBe('draft-pr');
  });

  it.each([
    [
      'merged 3 s before: the merger, merged',
      { merged: true, merged_by: account('merger') },
      'merger',
      '*merged* this pull request',
      'merged-pr',
    ],
    [
      'closed without merge: the creator, closed',
      { merged: false, merged_by: null },
      'octocat',
      '*closed* this pull request',
      'closed-pr',
    ],
  ])('tells a pull request %s', async (_case, merge, author, description, icon) => {
    const item = await build(
      pullRequest({ state: 'closed', closed_at: secondsBefore(3), ...merge }),
    );
    expect(item).toMatchObject({ author: { login: author }, description, icon, opened: false });
  });

  it.each([
    [
      'review comment',
      { reviewComment: 2, comment: 20, commit: 25, review: 120 },
      'reviewer',
      '*commented*: _Great stuff!_',
      'https://github.com/octo-org/Hello-World/pull/1347#discussion_r10',
    ],
    [
      'comment',
      { reviewComment: 20, comment: -1, commit: 25, review: 120 },
      'hubot',
      '*commented*: _Me too_',
      'https://github.com/octo-org/Hello-World/issues/1347#issuecomment-1146825',
    ],
    [
      'commit, linking the pull request itself',
      { reviewComment: 20, comment: 21, commit: 0, review: 120 },
      'monalisa',
      '*committed*: _Fix all the bugs_',
      'https://github.com/octo-org/Hello-World/pull/1347',
    ],
    [
      'review 5 s before, over a commit 2 minutes before',
      { reviewComment: 3000, comment: 3000, commit: 120, review: 5 },
      'reviewer',
      '*approved*: _Here is the body for the review._',
      'https://github.com/octo-org/Hello-World/pull/1347#pullrequestreview-80',
    ],
    [
      'comment on a tie with a later commit (earlier lookup wins)',
      { reviewComment: 300, comment: 4, commit: -4, review: 300 },
      'hubot',
      '*commented*: _Me too_',
      'https://github.com/octo-org/Hello-World/issues/1347#issuecomment-1146825',
    ],
    [
      'review comment on a tie with a comment',
      { reviewComment: 6, comment: 6, commit: 300, review: 300 },
      'reviewer',
      '*commented*: _Great stuff!_',
      'https://github.com/octo-org/Hello-World/pull/1347#discussion_r10',
    ],
  ])('tells the nearest activity: %s', async (_case, times, author, description, url) => {
    const item = await build(activities(times));
    expect(item).toMatchObject({
      author: { login: author },
      description,
      url,
      creator: { login: 'octocat' },
    });
  });

  // Activity that leaves no trace (an assignment, a label) still gives an item, told by the
  // latest activity known; once shown, the same story is nothing new.
  it('tells the nearest activity when all are outside the window', async () => {
    const subject = activities({ reviewComment: 45, comment: 60, commit: 90, review: 31 });
    const item = await build(subject);
    expect(item).toMatchObject({ author: { login: 'reviewer' } });
    const story = { id: '9876543210', description: item!.description, status: 'read' as const };
    const outcome = await buildOutcome(pullThread(), [{ ...story, muted: false, time: '' }], {
      shown: item!,
    });
    expect(outcome).toEqual({ kind: 'nothing-new' });
  });

  it.each([
    ['open', {}, 'octocat', '*opened* this pull request'],
    [
      'merged',
      { state: 'closed', closed_at: secondsBefore(600), merged_by: account('merger') },
      'merger',
      '*merged* this pull request',
    ],
  ] as const)(
    'tells an %s pull request without any activity by its state',
    async (_state, patch, author, description) => {
      expect(await build(pullRequest(patch))).toMatchObject({
        author: { login: author },
        description,
      });
    },
  );

  it('asks only for the lookups with entries, and always for the reviews', async () => {
    github.list(commitsUrl, [pullRequestCommit(secondsBefore(2))]);
    github.list(reviewsUrl, []);
    await build(pullRequest({ commits: 1 }));
    expect(github.requests.map((request) => request.path)).toEqual([
      pullUrl,
      `${commitsUrl}?per_page=100&page=1`,
      `${reviewsUrl}?per_page=100&page=1`,
    ]);
  });

  it('runs the lookups in parallel', async () => {
    const subject = activities({ reviewComment: 1, comment: 2, commit: 3, review: 4 });
    github.answer(pullUrl, subject);
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const started: string[] = [];
    vi.mocked(fetchGithub).mockImplementation(async (path, options) => {
      if (path !== pullUrl) {
        started.push(path);
        await gate;
      }
      return github.fetchGithub(path, options);
    });
    const pending = buildItem(pullThread(), []);
    await new Promise((resolve) => setImmediate(resolve));
    expect(started).toHaveLength(4);
    release();
    expect((await pending)?.author?.login).toBe('reviewer');
  });

  describe('review requests', () => {
    function storeItem(priorityLabel: string) {
      shown = {
        id: '9876543210',
        priority: { label: priorityLabel, value: 3 },
      } as NotificationItem;
    }

    it.each([
      ['without activity', () => pullRequest()],
      [
        'opened in the window (not told as opened)',
        () => pullRequest({ created_at: secondsBefore(2) }),
      ],
      [
        'whose activities are all outside the window',
        () => activities({ reviewComment: 45, comment: 60, commit: 90, review: 31 }),
      ],
    ])('tells a review request %s', async (_case, subject) => {
      const item = await build(subject(), 'review_requested');
      expect(item).toMatchObject({
        author: { login: 'octocat' },
        description: '*requested your review*',
      });
    });

    it('still tells it when the item was weighed by another rule', async () => {
      storeItem('You were mentioned');
      expect((await build(pullRequest(), 'review_requested'))?.description).toBe(
        '*requested your review*',
      );
    });

    it('gives nothing once the item carries the "Review requested" priority', async () => {
      storeItem('Review requested');
      github.answer(pullUrl, pullRequest());
      expect(await buildOutcome(pullThread('review_requested'), [], { shown })).toEqual({
        kind: 'nothing-new',
      });
    });

    it('prefers an activity inside the window', async () => {
      const subject = activities({ reviewComment: 45, comment: 8, commit: 90, review: 31 });
      expect((await build(subject, 'review_requested'))?.description).toBe('*commented*: _Me too_');
    });
  });

  it('fails on a state it does not know', async () => {
    github.answer(pullUrl, pullRequest({ state: 'merged' }));
    expect(await buildOutcome(pullThread())).toMatchObject({
      kind: 'failed',
      error: { message: 'Invalid state' },
    });
  });

  describe('reactions', () => {
    const issueUrl = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347';
    const opened = () => pullRequest({ created_at: secondsBefore(1) });

    it('are read from the issue representation when a rule weighs them', async () => {
      github.answer(pullUrl, opened());
      github.answer(issueUrl, { reactions: { total_count: 9 } });
      const priorityRules = [{ criteria: 'many-reactions' as const, value: 3 }];
      const item = await buildItem(pullThread(), [], { priorityRules });
      expect(item?.priority).toEqual({ label: 'Has many reactions', value: 3 });
    });

    it('cost no request when no rule weighs them', async () => {
      github.answer(pullUrl, opened());
      const priorityRules = [{ criteria: 'mentioned' as const, value: 6 }];
      await buildItem(pullThread(), [], { priorityRules });
      expect(github.requests.map((request) => request.path)).toEqual([pullUrl]);
    });
  });
});
