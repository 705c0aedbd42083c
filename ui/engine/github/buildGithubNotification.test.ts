import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDefaultPriorityRules } from '../priority/criteria';
import { storage } from '../storage';
import { fetchError, read, settings } from '../stores';
import type { ItemStatus, SavedNotification } from '../types';
import { buildGithubNotification } from './buildGithubNotification';
import { setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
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
import { skippedThreads } from './skippedThreads';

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
    it.each<[string, boolean, ItemStatus | undefined, ItemStatus]>([
      ['a pinned item stays pinned on an unread thread', true, 'pinned', 'pinned'],
      ['a done item comes back unread on an unread thread', true, 'done', 'unread'],
      ['a read thread keeps the stored status', false, 'done', 'done'],
      ['a read thread with nothing stored is unread', false, undefined, 'unread'],
    ])('%s', async (_case, unread, stored, expected) => {
      github.answer(commitUrl, commit());
      const entries = stored ? [saved({ status: stored })] : [];
      const item = await buildGithubNotification(commitThread({ unread }), entries, false);
      expect(item?.status).toBe(expected);
    });

    it('keeps the stored mute flag', async () => {
      github.answer(commitUrl, commit());
      const item = await buildGithubNotification(commitThread(), [saved({ muted: true })], false);
      expect(item?.muted).toBe(true);
    });

    it.each([
      ['a private repository whose owner has a token', true, 'octo-org', 'github_pat_org'],
      ['a private repository whose owner has none', true, 'someone-else', undefined],
      ['a public repository', false, 'octo-org', undefined],
    ])(
      'chooses the token for %s, for the subject and its lookups',
      async (_case, isPrivate, owner, pat) => {
        settings.update((value) => ({
          ...value,
          pats: [{ owner, token: 'github_pat_org' }],
        }));
        github.answer(issueUrl, issue({ created_at: secondsBefore(60), comments: 1 }));
        github.list(`${issueUrl}/comments`, [issueComment()]);
        await buildGithubNotification(thread({ repository: { private: isPrivate } }), [], false);
        expect(github.requests).toHaveLength(2);
        for (const request of github.requests) {
          expect(request.options).toEqual(pat ? { pat } : {});
        }
      },
    );

    it.each([
      ['404 from a public repository', false, 404],
      ['403 from a private repository', true, 403],
      ['500', false, 500],
    ])(
      'reports a failing subject request (%s) as a private repository',
      async (_case, isPrivate, status) => {
        github.fail(issueUrl, status);
        const item = await buildGithubNotification(
          thread({ repository: { private: isPrivate } }),
          [],
          false,
        );
        expect(item).toBeUndefined();
        expect(read(fetchError)).toBe(
          'At least one notification comes from a private repository (octo-org/Hello-World) for which you have not configured a Personal Access Token. Please go to GitHub settings and scroll down.',
        );
        expect(skippedThreads.size).toBe(0);
      },
    );
  });

  describe('commits and releases', () => {
    it('tells a commit by its GitHub account', async () => {
      github.answer(commitUrl, commit());
      expect(await buildGithubNotification(commitThread(), [], false)).toMatchObject({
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
      const item = await buildGithubNotification(commitThread(), [], false);
      expect(item?.author).toEqual({ login: 'Monalisa Octocat' });
    });

    it('gives a commit every time, even when its description is the stored one', async () => {
      github.answer(commitUrl, commit());
      const item = await buildGithubNotification(commitThread(), [saved({})], false);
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
      const item = await buildGithubNotification(
        thread({ subject: { title: 'v1.0.0', url: releaseUrl, type: 'Release' } }),
        [],
        false,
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
        const item = await buildGithubNotification(
          thread({ subject: { title, url: null, type: 'CheckSuite' } }),
          [],
          false,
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
      const item = await buildGithubNotification(
        thread({ subject: { title: 'Alert', url: null, type: 'RepositoryVulnerabilityAlert' } }),
        [],
        false,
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
      expect(await buildGithubNotification(discussionThread(), [], false)).toMatchObject({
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
      const item = await buildGithubNotification(discussionThread(), [], false);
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
      const item = await buildGithubNotification(discussionThread(), [stored], false);
      expect(item?.previously).toEqual(stored.previously);
    });

    it('gives nothing when the discussion is not found, and does not skip the thread', async () => {
      github.answer('graphql', { data: { search: { edges: [] } } });
      expect(await buildGithubNotification(discussionThread(), [], false)).toBeUndefined();
      expect(skippedThreads.size).toBe(0);
    });
  });

  describe('priority', () => {
    it('weighs the item with the stored rules, the subject and the reason', async () => {
      storage.set('priorities', createDefaultPriorityRules());
      github.answer(issueUrl, issue({ created_at: secondsBefore(1), assignees: [account('me')] }));
      const item = await buildGithubNotification(thread({ reason: 'mention' }), [], false);
      expect(item?.priority).toEqual({ label: 'You were mentioned', value: 12 });
    });

    it('weighs a commit by its type', async () => {
      storage.set('priorities', createDefaultPriorityRules());
      github.answer(commitUrl, commit());
      const item = await buildGithubNotification(commitThread(), [], false);
      expect(item?.priority).toEqual({ label: 'Type is "commit"', value: -2 });
    });

    it('gives no priority without stored rules', async () => {
      github.answer(commitUrl, commit());
      const item = await buildGithubNotification(commitThread({ reason: 'mention' }), [], false);
      expect(item).not.toHaveProperty('priority');
    });
  });
});
