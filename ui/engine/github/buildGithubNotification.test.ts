import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDefaultPriorityRules } from '../priority/criteria';
import type { ItemStatus, SavedNotification } from '../types';
import { buildItem, buildOutcome, setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import {
  account,
  commit,
  discussionSearch,
  issue,
  issueComment,
  release,
  secondsBefore,
  thread,
  type FakeGithub,
} from './fixtures/githubFixtures';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const issueUrl = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347';
const commitUrl =
  'https://api.github.com/repos/octo-org/Hello-World/commits/6dcb09b5b57875f334f61aebed695e2e4193db5e';
const releaseUrl = 'https://api.github.com/repos/octo-org/Hello-World/releases/1';

const commitThread = (patch: Parameters<typeof thread>[0] = {}) =>
  thread({ ...patch, subject: { title: 'Fix all the bugs', url: commitUrl, type: 'Commit' } });

function saved(patch: Partial<SavedNotification>): SavedNotification {
  return {
    id: '9876543210',
    description: '*made a commit*',
    status: 'read',
    muted: false,
    time: '2024-04-30T08:00:00Z',
    ...patch,
  };
}

describe('buildGithubNotification', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  describe('common part', () => {
    const updated = '2024-05-01T10:30:00Z';
    it.each<[string, boolean, ItemStatus | undefined, string, ItemStatus]>([
      ['a pinned item stays pinned on an unread thread', true, 'pinned', updated, 'pinned'],
      ['a done item with new activity comes back unread', true, 'done', 'earlier', 'unread'],
      ['a read thread keeps the stored status', false, 'done', 'earlier', 'done'],
      ['a read thread with nothing stored is unread', false, undefined, updated, 'unread'],
      // GitHub still flags the thread unread when the item was made done on arrival, or when
      // marking it read never reached GitHub: without new activity the decision holds.
      ['a done item without new activity stays done', true, 'done', updated, 'done'],
      ['a read item without new activity stays read', true, 'read', updated, 'read'],
    ])('%s', async (_case, unread, stored, time, expected) => {
      github.answer(commitUrl, commit());
      const entries = stored ? [saved({ status: stored, time })] : [];
      const item = await buildItem(commitThread({ unread }), entries);
      expect(item?.status).toBe(expected);
    });

    it('keeps the stored mute flag', async () => {
      github.answer(commitUrl, commit());
      const item = await buildItem(commitThread(), [saved({ muted: true })]);
      expect(item?.muted).toBe(true);
    });

    it.each([
      ['a private repository whose owner has a token', true, 'octo-org', 'github_pat_org'],
      ['a private repository whose owner has none', true, 'someone-else', undefined],
      ['a public repository', false, 'octo-org', undefined],
    ])(
      'chooses the token for %s, for the subject and its lookups',
      async (_case, isPrivate, owner, pat) => {
        github.answer(issueUrl, issue({ created_at: secondsBefore(60), comments: 1 }));
        github.list(`${issueUrl}/comments`, [issueComment()]);
        await buildItem(thread({ repository: { private: isPrivate } }), [], {
          pats: [{ owner, token: 'github_pat_org' }],
        });
        expect(github.requests).toHaveLength(2);
        for (const request of github.requests) {
          expect(request.options).toEqual(pat ? { pat } : {});
        }
      },
    );

    it.each([
      ['404', 404],
      ['500', 500],
    ])('gives a failing subject request (%s) back as a failed outcome', async (_case, status) => {
      github.fail(issueUrl, status);
      expect(await buildOutcome(thread())).toMatchObject({
        kind: 'failed',
        subjectRequest: true,
        error: { status },
      });
    });

    it('gives back a subject that is not an object as a failed outcome', async () => {
      github.answer(issueUrl, 'not an issue');
      expect(await buildOutcome(thread())).toMatchObject({ kind: 'failed', subjectRequest: true });
    });

    it('gives back a failing lookup as a failed outcome instead of rejecting', async () => {
      github.answer(issueUrl, issue({ created_at: secondsBefore(600), comments: 1 }));
      github.fail(`${issueUrl}/comments?per_page=100&page=1`, 403);
      expect(await buildOutcome(thread())).toMatchObject({
        kind: 'failed',
        subjectRequest: false,
        error: { status: 403 },
      });
    });
  });

  describe('commits and releases', () => {
    it('tells a commit by its GitHub account', async () => {
      github.answer(commitUrl, commit());
      expect(await buildItem(commitThread(), [])).toMatchObject({
        title: 'Fix all the bugs',
        author: { login: 'monalisa', bot: false },
        description: '*made a commit*',
        icon: 'commit',
        url: 'https://github.com/octo-org/Hello-World/commit/6dcb09b5b57875f334f61aebed695e2e4193db5e',
        type: 'commit',
      });
    });

    it('names the git author of a commit without a GitHub account', async () => {
      github.answer(commitUrl, commit({ author: null }));
      const item = await buildItem(commitThread(), []);
      expect(item?.author).toEqual({ login: 'Monalisa Octocat' });
    });

    it('gives a commit every time, even when its description is the stored one', async () => {
      github.answer(commitUrl, commit());
      const item = await buildItem(commitThread(), [saved({})]);
      expect(item?.description).toBe('*made a commit*');
      expect(item).not.toHaveProperty('previously');
    });

    it.each([
      ['a release', false, [{ name: 'v1.0.0', color: 'auto' }]],
      [
        'a pre-release',
        true,
        [
          { name: 'v1.0.0', color: 'auto' },
          { name: 'pre-release', color: 'FFA723' },
        ],
      ],
    ])('tells %s with its tag', async (_case, prerelease, labels) => {
      github.answer(releaseUrl, release({ prerelease }));
      const item = await buildItem(
        thread({ subject: { title: 'v1.0.0', url: releaseUrl, type: 'Release' } }),
        [],
      );
      expect(item).toMatchObject({
        author: { login: 'release-bot[bot]', bot: true },
        description: 'made a release',
        icon: 'release',
        labels,
        url: 'https://github.com/octo-org/Hello-World/releases/v1.0.0',
        type: 'release',
      });
    });
  });

  it('tells a release whose author account was deleted', async () => {
    github.answer(releaseUrl, release({ author: null }));
    const item = await buildItem(
      thread({ subject: { title: 'v1.0.0', url: releaseUrl, type: 'Release' } }),
    );
    expect(item).toMatchObject({ description: 'made a release', type: 'release' });
    expect(item).not.toHaveProperty('author');
  });

  describe('workflow runs and other subjects', () => {
    it.each([
      [
        'a one-word name',
        'CI workflow run failed for main branch',
        'CI for main',
        'Workflow run failed',
        'workflow-fail',
        'main',
      ],
      [
        'a multi-word name',
        'Build and deploy workflow run succeeded for release/2.0 branch',
        'Build and deploy for release/2.0',
        'Workflow run succeeded',
        'workflow-success',
        'release/2.0',
      ],
    ])(
      'reads a workflow run with %s',
      async (_case, title, itemTitle, description, icon, branch) => {
        const item = await buildItem(
          thread({ subject: { title, url: null, type: 'CheckSuite' } }),
          [],
        );
        expect(item).toMatchObject({
          title: itemTitle,
          description,
          icon,
          url: `https://github.com/octo-org/Hello-World/pull/${branch}`,
          type: 'workflow',
        });
        expect(item).not.toHaveProperty('author');
        expect(github.requests).toEqual([]);
      },
    );

    it('shows a subject type it does not support', async () => {
      const item = await buildItem(
        thread({ subject: { title: 'Alert', url: null, type: 'RepositoryVulnerabilityAlert' } }),
        [],
      );
      expect(item).toMatchObject({
        description: "'RepositoryVulnerabilityAlert' notifications are not yet fully supported",
        icon: 'unsupported',
        type: 'workflow',
      });
      expect(item).not.toHaveProperty('url');
    });
  });

  describe('discussions', () => {
    const discussionThread = () =>
      thread({
        subject: { title: 'How do I configure the cache?', url: null, type: 'Discussion' },
      });

    it('tells the latest entry, quoting its text as it is', async () => {
      github.answer('graphql', discussionSearch());
      expect(await buildItem(discussionThread(), [])).toMatchObject({
        number: 42,
        url: 'https://github.com/octo-org/Hello-World/discussions/42#discussioncomment-5003',
        author: {
          login: 'helper-bot',
          avatar: 'https://avatars.githubusercontent.com/in/9?v=4',
          bot: true,
        },
        description: '*commented*: _That worked_for me_',
        icon: 'open-discussion',
        type: 'discussion',
      });
    });

    it('tells new activity on an answered discussion without comments', async () => {
      const answer = discussionSearch();
      const node = answer.data.search.edges[0]!.node;
      node.comments.edges = [];
      node.isAnswered = true;
      github.answer('graphql', answer);
      const item = await buildItem(discussionThread(), []);
      expect(item).toMatchObject({
        url: 'https://github.com/octo-org/Hello-World/discussions/42',
        description: 'New activity on discussion',
        icon: 'answered-discussion',
      });
      expect(item).not.toHaveProperty('author');
    });

    it('gives an item on every rebuild, keeping the history', async () => {
      github.answer('graphql', discussionSearch());
      const stored = saved({
        description: '*commented*: _That worked_for me_',
        previously: saved({ description: 'older' }),
      });
      const item = await buildItem(discussionThread(), [stored]);
      expect(item?.previously).toEqual(stored.previously);
    });

    it('tells a discussion that is not found apart from a thread with nothing new', async () => {
      github.answer('graphql', { data: { search: { edges: [] } } });
      expect(await buildOutcome(discussionThread())).toEqual({ kind: 'not-found' });
    });
  });

  describe('priority', () => {
    const priorityRules = createDefaultPriorityRules();

    it('weighs the item with the rules, the subject and the reason', async () => {
      github.answer(issueUrl, issue({ created_at: secondsBefore(1), assignees: [account('me')] }));
      const item = await buildItem(thread({ reason: 'mention' }), [], { priorityRules });
      expect(item?.priority).toEqual({ label: 'You were mentioned', value: 12 });
    });

    it('weighs a commit by its type', async () => {
      github.answer(commitUrl, commit());
      const item = await buildItem(commitThread(), [], { priorityRules });
      expect(item?.priority).toEqual({ label: 'Type is "commit"', value: -2 });
    });

    it('gives no priority without rules', async () => {
      github.answer(commitUrl, commit());
      const item = await buildItem(commitThread({ reason: 'mention' }), []);
      expect(item).not.toHaveProperty('priority');
    });
  });
});
