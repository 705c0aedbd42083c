import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ProviderError } from '$engine/providerRequest';
import type { NotificationItem, RepositoryRef } from '$engine/types';
import { buildGitlabItems } from './buildGitlabItems';
import { fetchGitlab } from './fetchGitlab';
import {
  api,
  at,
  issue,
  issueEvent,
  issueId,
  mergeRequest,
  mergeRequestEvent,
  mergeRequestId,
  mergeRequestItemId,
  noteEvent,
  paths,
  pushEvent,
  webApp,
  type FakeGitlab,
} from './fixtures/gitlabFixtures';
import { builderContext, setUpGitlabBuilder, tearDownGitlabBuilder } from './fixtures/gitlabSetup';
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

const existing = (id: string, minutes: number, repository: RepositoryRef = webApp) =>
  ({ id, time: at(minutes), repository }) as NotificationItem;

const itemIds = (items: NotificationItem[]) => items.map((item) => item.id);

describe('buildGitlabItems', () => {
  let gitlab: FakeGitlab;
  beforeEach(() => {
    gitlab = setUpGitlabBuilder().answerProject(webApp).answerProject(api);
  });
  afterEach(tearDownGitlabBuilder);

  const build = (firstLoad: boolean, current: NotificationItem[] = []) =>
    buildGitlabItems({
      projects: [webApp, api],
      stored: [],
      firstLoad,
      current,
      ...builderContext,
    });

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

  it('on a first load asks for the events without waiting for the labels, and builds with them', async () => {
    let releaseLabels = () => {};
    const labelsHeld = new Promise<void>((resolve) => (releaseLabels = resolve));
    vi.mocked(fetchGitlab).mockImplementation(async (path, options) => {
      if (path.includes('/labels')) await labelsHeld;
      return gitlab.fetchGitlab(path, options);
    });
    gitlab.answer(paths.events(webApp), listed(mergeRequestEvent({ created_at: at(9) })));
    const building = build(true);
    await vi.waitFor(() =>
      expect(gitlab.requests.map((request) => request.path)).toEqual([
        paths.events(webApp),
        paths.events(api),
      ]),
    );
    releaseLabels();
    const { items } = await building;
    expect(items.map((item) => item.labels)).toEqual([
      [
        { name: 'ui', color: '#F0AD4E' },
        { name: 'feature', color: '#000000' },
      ],
    ]);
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
    const { items, failures } = await build(true);
    expect(failures).toEqual([]);
    expect(items).toHaveLength(1);
    expect(items[0]).toMatchObject({
      id: mergeRequestItemId,
      time: at(9),
      description: '*approved* this merge request',
      previously: { description: '*commented*: _third_' },
      labels: [
        { name: 'ui', color: '#F0AD4E' },
        { name: 'feature', color: '#000000' },
      ],
    });
  });

  it('keeps an issue and a merge request that share an id apart', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(
        issueEvent({ id: 1, target_id: mergeRequestId, created_at: at(9) }),
        noteEvent({ id: 2, created_at: at(8) }),
        issueEvent({ id: 3, action_name: 'closed', target_id: mergeRequestId, created_at: at(7) }),
      ),
    );
    const { items } = await build(true);
    expect(items.map((item) => [item.id, item.type, item.previously?.description])).toEqual([
      [String(mergeRequestId), 'issue', '*closed* this issue'],
      [mergeRequestItemId, 'pr', undefined],
    ]);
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
    expect((await build(true)).items).toEqual([]);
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
    const { items } = await build(true);
    expect(items.map((item) => [item.id, item.type, item.description])).toEqual([
      [mergeRequestItemId, 'pr', '*approved* this merge request'],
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
    const { items } = await build(true);
    expect(items.map((item) => [item.id, item.type, item.title])).toEqual([
      ['21', 'commit', 'Newest'],
      [mergeRequestItemId, 'pr', 'Add a dark theme'],
    ]);
    expect(items[1]).not.toHaveProperty('previously');
  });

  it('on a later sync skips the labels and the events not newer than their items', async () => {
    gitlab.answer(
      paths.events(webApp),
      listed(noteEvent({ target_type: 'DiscussionNote', created_at: at(5) })),
    );
    expect((await build(false, [existing(mergeRequestItemId, 5)])).items).toEqual([]);
    expect(gitlab.requests.map((request) => request.path)).toEqual([
      paths.events(webApp),
      paths.events(api),
    ]);

    expect(itemIds((await build(false, [existing(mergeRequestItemId, 4)])).items)).toEqual([
      mergeRequestItemId,
    ]);
  });

  it('looks up a target whose events made no item again only after a newer event', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const lookups = () =>
      gitlab.requests.filter((request) => request.path === paths.issue()).length;
    const events = [issueEvent({ action_name: 'labeled', created_at: at(5) })];
    gitlab.answer(paths.events(webApp), listed(...events));
    for (let sync = 0; sync < 3; sync++) expect((await build(false)).items).toEqual([]);
    expect(lookups()).toBe(1);

    events.unshift(issueEvent({ action_name: 'closed', created_at: at(6) }));
    gitlab.answer(paths.events(webApp), listed(...events));
    expect(itemIds((await build(false)).items)).toEqual([String(issueId)]);
    expect(lookups()).toBe(2);
    await build(true);
    expect(lookups()).toBe(3);
  });

  it.each([
    [404, 1],
    [500, 3],
  ])('after a %s for a target looks it up %s times in three syncs', async (status, count) => {
    const lookups = () =>
      gitlab.requests.filter((request) => request.path === paths.issue()).length;
    gitlab
      .answer(paths.events(webApp), listed(issueEvent({ created_at: at(5) })))
      .refuse(paths.issue(), status);
    for (let sync = 0; sync < 3; sync++) await build(false);
    expect(lookups()).toBe(count);
  });

  it('on a later sync measures a push against the newest item of its own project', async () => {
    gitlab.answer(paths.events(api), listed(pushEvent({ id: 21, created_at: at(5) }, api)));
    const shown = [existing(mergeRequestItemId, 1), existing('21', 5, api)];
    expect((await build(false, shown)).items).toEqual([]);

    const newerElsewhere = [existing(mergeRequestItemId, 9), existing('20', 4, api)];
    expect(itemIds((await build(false, newerElsewhere)).items)).toEqual(['21']);
  });

  describe('what fails costs only its own part', () => {
    const approval = () => listed(mergeRequestEvent({ action_name: 'approved' }));
    const issueOpened = () => listed(issueEvent({}, api));

    it('a project whose labels cannot be read keeps the labels it had', async () => {
      gitlabLabels.set(api.encoded ?? '', [{ name: 'bug', color: '#123456' }]);
      gitlab.fail(paths.labels(api), 503).answer(paths.events(api), issueOpened());
      const { items, failures } = await build(true);
      expect(items.map((item) => item.labels)).toEqual([[{ name: 'bug', color: '#123456' }]]);
      expect(failures).toEqual([new Error('503')]);
    });

    it('a project whose events cannot be read gives no items; the others do', async () => {
      gitlab.answer(paths.events(webApp), approval()).fail(paths.events(api), 503);
      const { items, failures } = await build(true);
      expect(itemIds(items)).toEqual([mergeRequestItemId]);
      expect(failures).toEqual([new Error('503')]);
    });

    it.each([
      ['whose notes cannot be read', () => gitlab.fail(paths.issueNotes(api), 500), '500'],
      [
        'whose target is in an unknown state',
        () => gitlab.answer(paths.issue(api), issue({ state: 'archived' })),
        'Invalid state',
      ],
    ])('a group %s gives no item; the others do', async (_case, arrange, message) => {
      gitlab.answer(paths.events(webApp), approval()).answer(paths.events(api), issueOpened());
      arrange();
      const { items, failures } = await build(true);
      expect(itemIds(items)).toEqual([mergeRequestItemId]);
      expect(failures).toEqual([new Error(message)]);
    });

    it('a locked merge request no longer fails its group', async () => {
      gitlab
        .answer(paths.events(webApp), approval())
        .answer(paths.mergeRequest(webApp), mergeRequest({ state: 'locked' }));
      const { items, failures } = await build(true);
      expect(items.map((item) => item.icon)).toEqual(['open-pr']);
      expect(failures).toEqual([]);
    });
  });

  describe('answers of unexpected shape', () => {
    it('leave out the fields and entries they spoil, not the item', async () => {
      const withoutAuthor = { ...listed(mergeRequestEvent({ action_name: 'approved' }))[0] };
      withoutAuthor.author = null as never;
      gitlab
        .answer(paths.events(webApp), [
          null,
          { id: 'x', action_name: 'opened', created_at: at(9) },
          { id: 5, action_name: 'opened', created_at: 'yesterday' },
          withoutAuthor,
          { ...listed(noteEvent({ id: 7, created_at: at(-1) }))[0], author: { name: 'No Name' } },
        ])
        .answer(paths.mergeRequest(webApp), {
          ...mergeRequest(),
          labels: 'ui',
          author: null,
          assignees: { username: 'me' },
          reviewers: [null, { username: 4 }],
          web_url: null,
        })
        .answer(paths.mergeRequestNotes(webApp), [null, { body: null }, { body: '@me' }]);
      const { items, failures } = await build(true);
      expect(failures).toEqual([]);
      expect(items).toHaveLength(1);
      expect(items[0]).toMatchObject({
        id: mergeRequestItemId,
        labels: [],
        previously: { description: '*requested changes*: _Could we rename this to `palette`?_' },
      });
      expect(items[0]).not.toHaveProperty('author');
      expect(items[0]).not.toHaveProperty('creator');
      expect(items[0]).not.toHaveProperty('url');
      expect(items[0]).not.toHaveProperty('notInvolved');
      expect(items[0]?.previously).not.toHaveProperty('author');
    });

    it('an events answer that is not a list is a failure of that project', async () => {
      gitlab
        .answer(paths.events(webApp), listed(mergeRequestEvent()))
        .answer(paths.events(api), { message: 'Moved' });
      const { items, failures } = await build(true);
      expect(itemIds(items)).toEqual([mergeRequestItemId]);
      expect(failures).toHaveLength(1);
      expect(failures[0]).toMatchObject({ kind: 'malformed' });
      expect(failures[0]).toBeInstanceOf(ProviderError);
    });
  });
});
