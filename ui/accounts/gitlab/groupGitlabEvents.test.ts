import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  api,
  at,
  issueEvent,
  issueId,
  issueNoteEvent,
  mergeRequest,
  mergeRequestEvent,
  mergeRequestId,
  noteEvent,
  paths,
  pushEvent,
  type FakeGitlab,
} from './fixtures/gitlabFixtures';
import { setUpGitlabBuilder, tearDownGitlabBuilder } from './fixtures/gitlabSetup';
import { groupGitlabEvents } from './groupGitlabEvents';

vi.mock('./fetchGitlab', () => ({ fetchGitlab: vi.fn() }));

const ids = (groups: Awaited<ReturnType<typeof groupGitlabEvents>>) =>
  groups.map((group) => group.events.map((event) => event.id));

describe('groupGitlabEvents', () => {
  let gitlab: FakeGitlab;
  beforeEach(() => {
    gitlab = setUpGitlabBuilder().answerProject();
  });
  afterEach(tearDownGitlabBuilder);

  it('buckets notes by their noteable and other events by target, loading each target once', async () => {
    const groups = await groupGitlabEvents([
      noteEvent({ id: 1, created_at: at(4) }),
      issueNoteEvent({ id: 2, created_at: at(3) }),
      mergeRequestEvent({ id: 3, action_name: 'approved', created_at: at(2) }),
      issueEvent({ id: 4, created_at: at(1) }),
    ]);
    expect(ids(groups)).toEqual([
      [1, 3],
      [2, 4],
    ]);
    expect(groups.map((group) => group.itemId)).toEqual([`mr-${mergeRequestId}`, String(issueId)]);
    expect(groups[0]?.target?.source_branch).toBe('dark-theme');
    expect(groups[1]?.target?.title).toBe('Login button does nothing');
    expect(gitlab.requests.map((request) => request.path).sort()).toEqual(
      [paths.issue(), paths.mergeRequest()].sort(),
    );
  });

  it('keeps an issue and a merge request with the same id in groups of their own', async () => {
    const groups = await groupGitlabEvents([
      noteEvent({ id: 1, created_at: at(4) }),
      issueNoteEvent({ id: 2, created_at: at(3), note: { noteable_id: mergeRequestId } }),
      issueEvent({ id: 3, target_id: mergeRequestId, created_at: at(2) }),
      mergeRequestEvent({ id: 4, created_at: at(1) }),
    ]);
    expect(ids(groups)).toEqual([
      [1, 4],
      [2, 3],
    ]);
    expect(groups.map((group) => [group.itemId, group.target?.title])).toEqual([
      [`mr-${mergeRequestId}`, 'Add a dark theme'],
      [String(mergeRequestId), 'Login button does nothing'],
    ]);
  });

  it('folds a push into a merge request with newer activity on its source branch', async () => {
    const groups = await groupGitlabEvents([
      noteEvent({ id: 1, created_at: at(5) }),
      pushEvent({ id: 2, created_at: at(4) }),
      pushEvent({ id: 3, created_at: at(3), push_data: { ref: 'other' } }),
    ]);
    expect(ids(groups)).toEqual([[1, 2], [3]]);
    expect(groups[1]?.ref).toBe('other');
  });

  it('keeps a push newer than every event of its merge request as a commit of its own', async () => {
    const groups = await groupGitlabEvents([
      pushEvent({ id: 1, created_at: at(5) }),
      pushEvent({ id: 2, created_at: at(4) }),
      noteEvent({ id: 3, created_at: at(3) }),
    ]);
    expect(ids(groups)).toEqual([[1], [2], [3]]);
    expect(groups[0]?.target).toBeUndefined();
  });

  it('never folds a push into a merge request of another project with the same branch', async () => {
    gitlab.answer(paths.mergeRequest(api), mergeRequest());
    const groups = await groupGitlabEvents([
      noteEvent({ id: 1, created_at: at(5) }),
      noteEvent({ id: 3, created_at: at(6), note: { noteable_id: 5 } }, api),
      pushEvent({ id: 2, created_at: at(4) }, api),
      pushEvent({ id: 4, created_at: at(3) }, api),
    ]);
    expect(ids(groups)).toEqual([[1], [3, 2, 4]]);
  });

  it('leaves a group whose target fails to load without target, and folds nothing into it', async () => {
    gitlab.fail(paths.mergeRequest(), 404);
    const groups = await groupGitlabEvents([
      noteEvent({ id: 1, created_at: at(5) }),
      pushEvent({ id: 2, created_at: at(4) }),
    ]);
    expect(ids(groups)).toEqual([[1], [2]]);
    expect(groups[0]?.target).toBeUndefined();
  });

  it('sorts the events of every group newest first', async () => {
    const groups = await groupGitlabEvents([
      mergeRequestEvent({ id: 1, created_at: at(1) }),
      noteEvent({ id: 2, created_at: at(3) }),
      mergeRequestEvent({ id: 3, action_name: 'approved', created_at: at(2) }),
    ]);
    expect(ids(groups)).toEqual([[2, 3, 1]]);
  });
});
