import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDefaultPriorityRules } from '$engine/priority/criteria';
import { readSavedNotifications } from '$engine/savedNotifications';
import type { ItemStatus, SavedNotification } from '$engine/types';
import { buildGitlabNotification } from './buildGitlabNotification';
import {
  at,
  issue,
  issueEvent,
  issueItemId,
  issueNoteEvent,
  mergeRequest,
  mergeRequestEvent,
  mergeRequestId,
  mergeRequestItemId,
  note,
  noteEvent,
  paths,
  pushEvent,
  webApp,
  type FakeGitlab,
} from './fixtures/gitlabFixtures';
import {
  builderContext,
  me,
  setUpGitlabBuilder,
  tearDownGitlabBuilder,
} from './fixtures/gitlabSetup';
import { loadGitlabLabels } from './gitlabLabels';
import type { EventGroup, GitlabTarget, ProjectEvent } from './gitlabTypes';

vi.mock('./fetchGitlab', () => ({ fetchGitlab: vi.fn() }));

const build = (group: EventGroup, stored: SavedNotification[] = [], context = builderContext) =>
  buildGitlabNotification(group, stored, context);

const mergeRequestGroup = (events: ProjectEvent[], target: GitlabTarget = mergeRequest()) => ({
  itemId: mergeRequestItemId,
  events,
  target,
});

function saved(patch: Partial<SavedNotification> = {}): SavedNotification {
  return {
    id: mergeRequestItemId,
    description: '*opened* this merge request',
    author: { login: 'kim', name: 'KIM' },
    status: 'pinned',
    muted: true,
    time: at(-60),
    ...patch,
  };
}

describe('buildGitlabNotification', () => {
  let gitlab: FakeGitlab;
  beforeEach(async () => {
    gitlab = setUpGitlabBuilder().answerProject();
    await loadGitlabLabels([webApp]);
  });
  afterEach(tearDownGitlabBuilder);

  it('builds a merge-request item from its newest event, with every field', async () => {
    const item = await build(mergeRequestGroup([noteEvent({ by: 'sam', created_at: at(5) })]));
    expect(item).toEqual({
      id: 'mr-94820311',
      from: 'gitlab',
      status: 'unread',
      muted: false,
      time: at(5),
      repository: webApp,
      author: { login: 'sam', name: 'SAM', avatar: 'https://gitlab.com/uploads/sam.png' },
      description: '*requested changes*: _Could we rename this to `palette`?_',
      type: 'pr',
      icon: 'open-pr',
      title: 'Add a dark theme',
      number: 42,
      labels: [
        { name: 'ui', color: '#F0AD4E' },
        { name: 'feature', color: '#000000' },
      ],
      url: 'https://gitlab.com/acme/web/app/-/merge_requests/42',
      creator: {
        login: 'kim',
        name: 'Kim Lee',
        avatar: 'https://gitlab.com/uploads/-/system/user/avatar/4411/avatar.png',
      },
      opened: true,
      notInvolved: true,
    });
    expect(gitlab.requests.at(-1)?.path).toBe(paths.mergeRequestNotes());
  });

  describe('status of a rebuilt item', () => {
    const newest = at(0);
    const issueGroup = () => ({
      itemId: issueItemId,
      events: [issueEvent({ created_at: newest })],
      target: issue(),
    });
    it.each<[string, ItemStatus | undefined, string, ItemStatus]>([
      ['nothing stored: unread', undefined, newest, 'unread'],
      ['pinned, with new activity: stays pinned', 'pinned', at(-60), 'pinned'],
      ['read, nothing new: stays read', 'read', newest, 'read'],
      ['done, nothing new: stays done', 'done', newest, 'done'],
      ['read, with new activity: unread again', 'read', at(-60), 'unread'],
      ['done, with new activity: unread again', 'done', at(-60), 'unread'],
    ])('%s', async (_case, status, time, expected) => {
      const stored = status === undefined ? [] : [saved({ id: issueItemId, status, time })];
      expect((await build(issueGroup(), stored))?.status).toBe(expected);
    });

    it('keeps the stored mute flag', async () => {
      const item = await build(mergeRequestGroup([mergeRequestEvent()]), [saved()]);
      expect(item).toMatchObject({ status: 'pinned', muted: true });
    });

    it('takes the entry a merge request was stored under before it had its own ids', async () => {
      const group = mergeRequestGroup([mergeRequestEvent({ created_at: at(0) })]);
      const former = saved({ id: String(mergeRequestId), status: 'done', time: at(0) });
      expect(await build(group, [former])).toMatchObject({
        id: mergeRequestItemId,
        status: 'done',
        muted: true,
      });
      const own = saved({ status: 'read', time: at(0), muted: false });
      expect(await build(group, [former, own])).toMatchObject({ status: 'read', muted: false });
    });

    it.each<[string, unknown]>([
      ['a null entry', null],
      ['an entry with an unknown status', { id: mergeRequestItemId, status: 'archived' }],
      ['an entry whose author is a number', { ...saved(), author: 7, description: 3 }],
    ])('is built despite %s in the stored list, as the sync reads it', async (_case, entry) => {
      const stored = readSavedNotifications([entry, saved({ id: 'other' })]);
      const item = await build(mergeRequestGroup([mergeRequestEvent()]), stored);
      expect(item?.id).toBe(mergeRequestItemId);
      expect(item).not.toHaveProperty('previously');
    });
  });

  it('builds an issue item on a closed issue, under the plain id', async () => {
    const item = await build({
      itemId: issueItemId,
      events: [issueEvent({ action_name: 'closed' })],
      target: issue({ state: 'closed' }),
    });
    expect(item).toMatchObject({
      id: '130455',
      type: 'issue',
      icon: 'completed-issue',
      opened: false,
      description: '*closed* this issue',
      labels: [{ name: 'bug', color: '#d9534f' }],
    });
    expect(gitlab.requests.at(-1)?.path).toBe(paths.issueNotes());
  });

  it.each<[string, EventGroup, string]>([
    [
      'an issue',
      { itemId: issueItemId, events: [issueEvent({ action_name: 'reopened' })], target: issue() },
      '*reopened* this issue',
    ],
    [
      'a merge request',
      mergeRequestGroup([mergeRequestEvent({ action_name: 'reopened' })]),
      '*reopened* this merge request',
    ],
  ])('builds an item on %s reopened', async (_case, group, description) => {
    expect((await build(group))?.description).toBe(description);
  });

  it('shows a locked merge request as open', async () => {
    const item = await build(
      mergeRequestGroup([mergeRequestEvent()], mergeRequest({ state: 'locked', draft: true })),
    );
    expect(item).toMatchObject({ icon: 'draft-pr', opened: true });
  });

  it('gives a push without merge request a bare commit item', async () => {
    const push = pushEvent({ by: 'kim' });
    const item = await build({ ref: 'dark-theme', events: [push] }, [
      saved({ id: String(push.id), status: 'read', time: push.created_at }),
    ]);
    expect(item).toEqual({
      id: String(push.id),
      from: 'gitlab',
      status: 'read',
      muted: true,
      time: push.created_at,
      repository: webApp,
      author: { login: 'kim', name: 'KIM', avatar: 'https://gitlab.com/uploads/kim.png' },
      description: '*made a commit*',
      type: 'commit',
      icon: 'commit',
      title: 'Use the palette for borders',
    });
    expect(gitlab.requests).toHaveLength(1);
  });

  it('titles a push without commit title with the empty text', async () => {
    const push = pushEvent({ push_data: { commit_title: null } });
    expect((await build({ events: [push] }))?.title).toBe('');
  });

  it('describes a push folded into its merge request as a commit on it', async () => {
    const item = await build(mergeRequestGroup([pushEvent()]));
    expect(item).toMatchObject({
      type: 'pr',
      description: '*committed*: _Use the palette for borders_',
    });
  });

  describe('what gives no item', () => {
    it.each<[string, EventGroup]>([
      [
        'a comment whose target failed to load',
        { itemId: mergeRequestItemId, events: [noteEvent()] },
      ],
      ['an approval without target', { events: [mergeRequestEvent({ action_name: 'approved' })] }],
      ['an update', mergeRequestGroup([mergeRequestEvent({ action_name: 'updated' })])],
    ])('%s', async (_case, group) => {
      expect(await build(group)).toBeUndefined();
    });

    it('an unknown action, told on the console', async () => {
      const log = vi.spyOn(console, 'log').mockImplementation(() => {});
      const group = mergeRequestGroup([mergeRequestEvent({ action_name: 'imported' })]);
      expect(await build(group)).toBeUndefined();
      expect(log).toHaveBeenCalledWith('Unknown event type: imported');
      log.mockRestore();
    });
  });

  describe('previously', () => {
    it('tells the second newest event, read as having no target', async () => {
      const item = await build(
        mergeRequestGroup([
          mergeRequestEvent({ action_name: 'approved', created_at: at(9) }),
          pushEvent({ by: 'kim', created_at: at(8) }),
        ]),
        [saved({ description: 'stale' })],
      );
      expect(item?.previously).toEqual({
        author: { login: 'kim', name: 'KIM', avatar: 'https://gitlab.com/uploads/kim.png' },
        description: '*made a commit*',
      });
    });

    it('falls back to the stored author and description when they differ', async () => {
      const item = await build(
        mergeRequestGroup([mergeRequestEvent({ action_name: 'approved' })]),
        [saved()],
      );
      expect(item?.previously).toEqual({
        author: { login: 'kim', name: 'KIM' },
        description: '*opened* this merge request',
      });
    });

    it('is absent when the stored description is the same', async () => {
      const item = await build(mergeRequestGroup([mergeRequestEvent()]), [saved()]);
      expect(item).not.toHaveProperty('previously');
    });
  });

  describe('involvement and priority', () => {
    const involvementCases: [string, Partial<GitlabTarget>, string[], boolean][] = [
      ['nobody involves me', {}, ['Nice work @kim'], true],
      ['I am assigned', { assignees: [{ username: me }] }, [], false],
      ['my review is requested', { reviewers: [{ username: me }] }, [], false],
      ['I opened it', { author: { username: me, name: 'Me' } }, [], false],
      ['a note mentions me', {}, [`Thoughts, @${me}?`], false],
      ['only a system note names me as assignee', {}, [`assigned to @${me}`], true],
      ['only a system note asks for my review', {}, [`requested review from @${me}`], true],
    ];
    it.each(involvementCases)('%s', async (_case, targetPatch, bodies, notInvolved) => {
      gitlab.answer(paths.mergeRequestNotes(), bodies.map(note));
      const item = await build(mergeRequestGroup([mergeRequestEvent()], mergeRequest(targetPatch)));
      expect(item?.notInvolved ?? false).toBe(notInvolved);
    });

    it('weighs the item with the GitLab facts and the rules it is given', async () => {
      gitlab.answer(paths.mergeRequestNotes(), [note(`@${me} please look`)]);
      const item = await build(
        mergeRequestGroup([mergeRequestEvent()], mergeRequest({ state: 'merged' })),
        [],
        { me, priorityRules: createDefaultPriorityRules() },
      );
      expect(item?.priority).toEqual({ label: 'State is "closed"', value: -2 });
    });

    it('asks an issue note for the issue notes', async () => {
      await build({ itemId: issueItemId, events: [issueNoteEvent()], target: issue() });
      expect(gitlab.requests.at(-1)?.path).toBe(paths.issueNotes());
    });

    it('fails when the notes cannot be read', async () => {
      gitlab.fail(paths.mergeRequestNotes(), 500);
      await expect(build(mergeRequestGroup([mergeRequestEvent()]))).rejects.toThrow('500');
    });

    it('fails on a target in a state without icon', async () => {
      const group = { itemId: issueItemId, events: [issueEvent()], target: issue({ state: 'x' }) };
      await expect(build(group)).rejects.toThrow('Invalid state');
    });
  });

  it('gives items of a project without loaded labels no labels', async () => {
    gitlab.answer('projects/other%2Fproject/merge_requests/42/notes', []);
    const item = await build(
      mergeRequestGroup([mergeRequestEvent({}, { ...webApp, encoded: 'other%2Fproject' })]),
    );
    expect(item?.labels).toEqual([]);
  });

  it('leaves out the author and creator GitLab did not name', async () => {
    const event = mergeRequestEvent();
    delete event.author;
    const target = mergeRequest();
    delete target.author;
    const item = await build(mergeRequestGroup([event], target));
    expect(item).toMatchObject({
      id: mergeRequestItemId,
      description: '*opened* this merge request',
    });
    expect(item).not.toHaveProperty('author');
    expect(item).not.toHaveProperty('creator');
  });
});
