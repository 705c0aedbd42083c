import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { item as shownItem } from '../filters/fixtures/items';
import type { SavedNotification } from '../types';
import { buildItem, buildOutcome, setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import {
  account,
  issue,
  issueComment,
  secondsBefore,
  thread,
  type FakeGithub,
} from './fixtures/githubFixtures';
import type { GithubIssue } from './githubTypes';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const issueUrl = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347';
const commentsUrl = `${issueUrl}/comments`;
const octocat = {
  login: 'octocat',
  avatar: 'https://avatars.githubusercontent.com/u/583231?v=4',
  bot: false,
};

function saved(description: string, previously?: SavedNotification): SavedNotification {
  return {
    id: '9876543210',
    description,
    author: { login: 'someone' },
    status: 'read',
    muted: false,
    time: '2024-04-30T08:00:00Z',
    ...(previously && { previously }),
  };
}

describe('issue items', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  // An item of this thread on screen: a description equal to the stored one is nothing new.
  const onScreen = { shown: shownItem({ id: '9876543210' }) };

  function build(subject: GithubIssue, stored: SavedNotification[] = [], shown = true) {
    github.answer(issueUrl, subject);
    return buildItem(thread(), stored, shown ? onScreen : {});
  }

  it('tells an issue opened 10 s before the update, with every issue field', async () => {
    const item = await build(issue({ created_at: secondsBefore(10) }));
    expect(item).toEqual({
      id: '9876543210',
      from: 'github',
      status: 'unread',
      muted: false,
      time: '2024-05-01T10:30:00Z',
      title: 'Found a bug',
      repository: {
        id: 1296269,
        url: 'https://github.com/octo-org/Hello-World',
        namespace: 'octo-org/Hello-World',
        domain: 'github.com',
      },
      ownerAvatar: 'https://avatars.githubusercontent.com/u/6811672?v=4',
      author: octocat,
      creator: octocat,
      description: '*opened* this issue',
      icon: 'open-issue',
      opened: true,
      number: 1347,
      labels: [expect.objectContaining({ name: 'bug', color: 'd73a4a', default: true })],
      url: 'https://github.com/octo-org/Hello-World/issues/1347',
      type: 'issue',
    });
  });

  // Activity that leaves no trace (an assignment, a label) still gives an item, told by the
  // latest activity known; once shown, the same story is nothing new.
  it.each([
    ['open', { created_at: secondsBefore(40) }, 'octocat', '*opened* this issue'],
    [
      'closed',
      { state: 'closed', closed_at: secondsBefore(600), closed_by: account('maintainer') },
      'maintainer',
      '*closed* this issue',
    ],
  ] as const)(
    'tells an %s issue without activity in the window by its latest known activity',
    async (_state, patch, author, description) => {
      const item = await build(issue(patch));
      expect(item).toMatchObject({ author: { login: author }, description });
      github.answer(issueUrl, issue(patch));
      expect(await buildOutcome(thread(), [saved(description)], onScreen)).toEqual({
        kind: 'nothing-new',
      });
    },
  );

  it.each([
    ['completed', 'completed-issue'],
    ['not_planned', 'closed-issue'],
  ])('tells an issue closed 5 s before as %s, by the closer', async (reason, icon) => {
    const item = await build(
      issue({
        state: 'closed',
        state_reason: reason,
        closed_at: secondsBefore(5),
        closed_by: account('maintainer'),
      }),
    );
    expect(item).toMatchObject({
      author: { login: 'maintainer' },
      creator: { login: 'octocat' },
      description: '*closed* this issue',
      icon,
      opened: false,
    });
  });

  it('leaves out the author when GitHub names no closer', async () => {
    const item = await build(issue({ state: 'closed', closed_at: secondsBefore(1) }));
    expect(item?.description).toBe('*closed* this issue');
    expect(item).not.toHaveProperty('author');
  });

  it('takes the last comment, however old, with its link', async () => {
    github.list(commentsUrl, [
      issueComment({ body: 'first' }),
      issueComment({ body: 'Still broken', created_at: '2024-04-30T10:30:00Z' }),
    ]);
    const item = await build(
      issue({ state: 'closed', closed_at: secondsBefore(3600), comments: 2 }),
    );
    expect(item).toMatchObject({
      author: { login: 'hubot' },
      creator: { login: 'octocat' },
      description: '*commented*: _Still broken_',
      url: 'https://github.com/octo-org/Hello-World/issues/1347#issuecomment-1146825',
    });
  });

  it('fails when the comments request fails', async () => {
    github.fail(`${commentsUrl}?per_page=100&page=1`, 500);
    github.answer(issueUrl, issue({ created_at: secondsBefore(60), comments: 1 }));
    expect(await buildOutcome(thread())).toMatchObject({ kind: 'failed', error: { status: 500 } });
  });

  describe('description rule and history', () => {
    const opened = () => issue({ created_at: secondsBefore(1) });

    it('gives nothing new while the same story is on screen', async () => {
      github.answer(issueUrl, opened());
      expect(await buildOutcome(thread(), [saved('*opened* this issue')], onScreen)).toEqual({
        kind: 'nothing-new',
      });
    });

    // A thread that failed on the first load, or that left the fetched window, is not on
    // screen: its stored story must not keep it away.
    it('gives the item when nothing is on screen, keeping the older history', async () => {
      const older = saved('*commented*: _hi_');
      const item = await build(opened(), [saved('*opened* this issue', older)], false);
      expect(item?.previously).toEqual(older);
    });

    it('keeps one level of history: the stored record without its own history', async () => {
      const stored = saved('*commented*: _hi_', saved('*opened* this issue'));
      const item = await build(opened(), [stored]);
      expect(item?.previously).toEqual(saved('*commented*: _hi_'));
    });

    it('has no history when nothing was stored', async () => {
      expect(await build(opened())).not.toHaveProperty('previously');
    });
  });
});
