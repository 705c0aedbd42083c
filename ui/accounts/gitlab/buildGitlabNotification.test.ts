import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDefaultPriorityRules } from '$engine/priority/criteria';
import { storage } from '$engine/storage';
import type { SavedNotification } from '$engine/types';
import { buildGitlabNotification } from './buildGitlabNotification';
import {
  at,
  issue,
  issueEvent,
  issueId,
  issueNoteEvent,
  mergeRequest,
  mergeRequestEvent,
  mergeRequestId,
  note,
  noteEvent,
  paths,
  pushEvent,
  webApp,
  type FakeGitlab,
} from './fixtures/gitlabFixtures';
import { me, setUpGitlabBuilder, tearDownGitlabBuilder } from './fixtures/gitlabSetup';
import { loadGitlabLabels } from './gitlabLabels';
import type { EventGroup, GitlabTarget, ProjectEvent } from './gitlabTypes';

vi.mock('./fetchGitlab', () => ({ fetchGitlab: vi.fn() }));

const mergeRequestGroup = (events: ProjectEvent[], target: GitlabTarget = mergeRequest()) => ({
  targetId: mergeRequestId,
  events,
  target,
});

function saved(patch: Partial<SavedNotification> = {}): SavedNotification {
  return {
    id: String(mergeRequestId),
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
    const item = await buildGitlabNotification(
      mergeRequestGroup([noteEvent({ by: 'sam', created_at: at(5) })]),
      [],
    );
    expect(item).toEqual({
      id: '94820311',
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

  it('keeps the stored status and mute flag of a rebuilt item', async () => {
    const item = await buildGitlabNotification(mergeRequestGroup([mergeRequestEvent()]), [saved()]);
    expect(item).toMatchObject({ status: 'pinned', muted: true });
  });

  it('builds an issue item on a closed issue', async () => {
    const item = await buildGitlabNotification(
      {
        targetId: issueId,
        events: [issueEvent({ action_name: 'closed' })],
        target: issue({ state: 'closed' }),
      },
      [],
    );
    expect(item).toMatchObject({
      id: String(issueId),
      type: 'issue',
      icon: 'completed-issue',
      opened: false,
      description: '*closed* this issue',
      labels: [{ name: 'bug', color: '#d9534f' }],
    });
    expect(gitlab.requests.at(-1)?.path).toBe(paths.issueNotes());
  });

  it('gives a push without merge request a bare commit item', async () => {
    const push = pushEvent({ by: 'kim' });
    const item = await buildGitlabNotification({ ref: 'dark-theme', events: [push] }, [
      saved({ id: String(push.id), status: 'read' }),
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
    expect((await buildGitlabNotification({ events: [push] }, []))?.title).toBe('');
  });

  it('describes a push folded into its merge request as a commit on it', async () => {
    const item = await buildGitlabNotification(mergeRequestGroup([pushEvent()]), []);
    expect(item).toMatchObject({
      type: 'pr',
      description: '*committed*: _Use the palette for borders_',
    });
  });

  describe('what gives no item', () => {
    it.each<[string, EventGroup]>([
      [
        'a comment whose target failed to load',
        { targetId: mergeRequestId, events: [noteEvent()] },
      ],
      ['an approval without target', { events: [mergeRequestEvent({ action_name: 'approved' })] }],
      ['an update', mergeRequestGroup([mergeRequestEvent({ action_name: 'updated' })])],
    ])('%s', async (_case, group) => {
      expect(await buildGitlabNotification(group, [])).toBeUndefined();
    });

    it('an unknown action, told on the console', async () => {
      const log = vi.spyOn(console, 'log').mockImplementation(() => {});
      const group = mergeRequestGroup([mergeRequestEvent({ action_name: 'reopened' })]);
      expect(await buildGitlabNotification(group, [])).toBeUndefined();
      expect(log).toHaveBeenCalledWith('Unknown event type: reopened');
      log.mockRestore();
    });
  });

  describe('previously', () => {
    it('tells the second newest event, read as having no target', async () => {
      const item = await buildGitlabNotification(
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
      const item = await buildGitlabNotification(
        mergeRequestGroup([mergeRequestEvent({ action_name: 'approved' })]),
        [saved()],
      );
      expect(item?.previously).toEqual({
        author: { login: 'kim', name: 'KIM' },
        description: '*opened* this merge request',
      });
    });

    it('is absent when the stored description is the same', async () => {
      const item = await buildGitlabNotification(mergeRequestGroup([mergeRequestEvent()]), [
        saved(),
      ]);
      expect(item).not.toHaveProperty('previously');
    });
  });

  describe('involvement and priority', () => {
    const involvementCases: [string, Partial<GitlabTarget>, string[], boolean][] = [
      ['nobody involves me', {}, ['Nice work @kim'], true],
      ['I am assigned', { assignees: [{ username: me }] }, [], false],
      ['my review is requested', { reviewers: [{ username: me }] }, [], false],
      ['I opened it', { author: { username: me, name: 'Me', avatar_url: null } }, [], false],
      ['a note mentions me', {}, [`Thoughts, @${me}?`], false],
      ['only a system note names me as assignee', {}, [`assigned to @${me}`], true],
      ['only a system note asks for my review', {}, [`requested review from @${me}`], true],
    ];
    it.each(involvementCases)('%s', async (_case, targetPatch, bodies, notInvolved) => {
      gitlab.answer(paths.mergeRequestNotes(), bodies.map(note));
      const item = await buildGitlabNotification(
        mergeRequestGroup([mergeRequestEvent()], mergeRequest(targetPatch)),
        [],
      );
      expect(item?.notInvolved ?? false).toBe(notInvolved);
    });

    it('weighs the item with the GitLab facts', async () => {
      storage.set('priorities', createDefaultPriorityRules());
      gitlab.answer(paths.mergeRequestNotes(), [note(`@${me} please look`)]);
      const item = await buildGitlabNotification(
        mergeRequestGroup([mergeRequestEvent()], mergeRequest({ state: 'merged' })),
        [],
      );
      expect(item?.priority).toEqual({ label: 'State is "closed"', value: -2 });
    });

    it('asks an issue note for the issue notes', async () => {
      await buildGitlabNotification(
        { targetId: issueId, events: [issueNoteEvent()], target: issue() },
        [],
      );
      expect(gitlab.requests.at(-1)?.path).toBe(paths.issueNotes());
    });

    it('fails when the notes cannot be read', async () => {
      gitlab.fail(paths.mergeRequestNotes(), 500);
      await expect(
        buildGitlabNotification(mergeRequestGroup([mergeRequestEvent()]), []),
      ).rejects.toThrow('500');
    });

    it('fails on a target in a state without icon', async () => {
      await expect(
        buildGitlabNotification(
          mergeRequestGroup([mergeRequestEvent()], mergeRequest({ state: 'locked' })),
          [],
        ),
      ).rejects.toThrow('Invalid state');
    });
  });

  it('gives items of a project without loaded labels no labels', async () => {
    gitlab.answer('projects/other%2Fproject/merge_requests/42/notes', []);
    const item = await buildGitlabNotification(
      mergeRequestGroup([mergeRequestEvent({}, { ...webApp, encoded: 'other%2Fproject' })]),
      [],
    );
    expect(item?.labels).toEqual([]);
  });
});
