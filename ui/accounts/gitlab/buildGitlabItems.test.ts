import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NotificationItem } from '$engine/types';
import { buildGitlabItems } from './buildGitlabItems';
import {
  api,
  at,
  issueEvent,
  mergeRequest,
  mergeRequestEvent,
  mergeRequestId,
  noteEvent,
  paths,
  pushEvent,
  webApp,
  type FakeGitlab,
} from './fixtures/gitlabFixtures';
import { setUpGitlabBuilder, tearDownGitlabBuilder } from './fixtures/gitlabSetup';
import { gitlabLabels } from './gitlabLabels';
import type { ProjectEvent } from './gitlabTypes';

vi.mock('./fetchGitlab', () => ({ fetchGitlab: vi.fn() }));

// Events as the API lists them: without the project the builder attaches.
const listed = (...events: ProjectEvent[]) =>
  events.map((event) => {
    const fields: Partial<ProjectEvent> = { ...event };
    delete fields.repository;
    return fields;
  });

const existing = (id: number, minutes: number) =>
  ({ id: String(id), time: at(minutes) }) as NotificationItem;

describe('buildGitlabItems', () => {
  let gitlab: FakeGitlab;
  beforeEach(() => {
    gitlab = setUpGitlabBuilder().answerProject(webApp).answerProject(api);
  });
  afterEach(tearDownGitlabBuilder);

  const build = (firstLoad: boolean, current: NotificationItem[] = []) =>
    buildGitlabItems({ projects: [webApp, api], stored: [], firstLoad, current });

  it('on a first load reads the labels of every project before their events', async () => {
    await build(true);
    expect(gitlab.requests.map((request) => request.path)).toEqual([
      paths.labels(webApp),
      paths.labels(api),
      paths.events(webApp),
      paths.events(api),
    ]);
    expect([...gitlabLabels.keys()]).toEqual([webApp.encoded, api.encoded]);
  });

  it('makes one item of three comments and an approval on one merge request', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(
        mergeRequestEvent({ action_name: 'approved', by: 'lee', created_at: at(9) }),
        noteEvent({ id: 11, target_type: 'Note', note: { body: 'third' }, created_at: at(8) }),
        noteEvent({ id: 12, target_type: 'Note', note: { body: 'second' }, created_at: at(7) }),
        noteEvent({ id: 13, target_type: 'Note', note: { body: 'first' }, created_at: at(6) }),
      ),
    );
    const items = await build(true);
    expect(items).toHaveLength(1);
    expect(items[0]).toMatchObject({
      id: String(mergeRequestId),
      time: at(9),
      description: '*approved* this merge request',
      previously: { description: '*commented*: _third_' },
      labels: [
        { name: 'ui', color: '#F0AD4E' },
        { name: 'feature', color: '#000000' },
      ],
    });
  });

  it('never makes items of tag pushes, joins, creations and milestones', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(
        pushEvent({ action_name: 'pushed new', push_data: { ref_type: 'tag', ref: 'v1.0' } }),
        mergeRequestEvent({ action_name: 'joined', target_id: null, target_type: null }),
        mergeRequestEvent({ action_name: 'created', target_id: null, target_type: null }),
        issueEvent({ action_name: 'closed', target_type: 'Milestone' }),
      ),
    );
    expect(await build(true)).toEqual([]);
    expect(gitlab.requests.filter((request) => !request.path.includes('labels'))).toHaveLength(2);
  });

  it('folds an older push into its merge request, which it then precedes as previously', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(
        mergeRequestEvent({ action_name: 'approved', created_at: at(8) }),
        pushEvent({ created_at: at(7) }),
      ),
    );
    const items = await build(true);
    expect(items.map((item) => [item.id, item.type, item.description])).toEqual([
      [String(mergeRequestId), 'pr', '*approved* this merge request'],
    ]);
    expect(items[0]?.previously?.description).toBe('*made a commit*');
  });

  it('keeps a push newer than its merge request as a commit item of its own', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(
        pushEvent({ id: 21, created_at: at(9), push_data: { commit_title: 'Newest' } }),
        mergeRequestEvent({ action_name: 'approved', created_at: at(8) }),
      ),
    );
    const items = await build(true);
    expect(items.map((item) => [item.id, item.type, item.title])).toEqual([
      ['21', 'commit', 'Newest'],
      [String(mergeRequestId), 'pr', 'Add a dark theme'],
    ]);
    expect(items[1]).not.toHaveProperty('previously');
  });

  it('on a later sync skips the labels and the events not newer than their items', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(noteEvent({ target_type: 'DiscussionNote', created_at: at(5) })),
    );
    expect(await build(false, [existing(mergeRequestId, 5)])).toEqual([]);
    expect(gitlab.requests.map((request) => request.path)).toEqual([
      paths.events(webApp),
      paths.events(api),
    ]);

    expect(await build(false, [existing(mergeRequestId, 4)])).toHaveLength(1);
  });

  it.each([
    ['labels', paths.labels(api)],
    ['events', paths.events(api)],
  ])('fails when a project’s %s cannot be read', async (_case, path) => {
    gitlab.fail(path, 503);
    await expect(build(true)).rejects.toThrow('503');
  });

  it('fails when a merge request is in a state without icon', async () => {
    gitlab
      .answer(paths.events(webApp), listed(mergeRequestEvent()))
      .answer(paths.mergeRequest(webApp), mergeRequest({ state: 'locked' }));
    await expect(build(true)).rejects.toThrow('Invalid state');
  });
});
