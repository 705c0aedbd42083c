import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  api,
  at,
  labels,
  mergeRequest,
  mergeRequestEvent,
  paths,
  pushEvent,
  webApp,
} from '$accounts/gitlab/fixtures/gitlabFixtures';
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';
import { gitlabNotifications, read, settings } from '../stores';
import { fetchGitlabItems } from './fetchGitlabItems';
import { gitlabApi, settle } from './fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { gatherSyncInputs } from './syncInputs';

const gitlab = (path: string) => `${gitlabApi}${path}`;
const sync = () =>
  fetchGitlabItems({ isCurrent: () => true }, gatherSyncInputs(), buildGitlabItems);
const watched = [
  { url: 'http://gitlab.test/acme/web/app', id: webApp.id },
  { url: 'http://gitlab.test/acme/api', id: api.id },
];
const approval = (minutes: number) =>
  mergeRequestEvent({ action_name: 'approved', created_at: at(minutes) });

describe('the GitLab half of a first sync', () => {
  let world: SyncWorld;
  beforeEach(() => {
    world = setUpSync();
    settings.update((s) => ({ ...s, gitlabRepos: watched }));
  });
  afterEach(() => tearDownSync(world));

  it('asks for a project’s target and its notes once its own events are in, with the rest still in flight', async () => {
    const { providers } = world;
    const held = [
      providers.hold(gitlab(paths.labels(webApp)), labels()),
      providers.hold(gitlab(paths.labels(api)), []),
      providers.hold(gitlab(paths.events(api)), []),
      providers.hold(gitlab(paths.mergeRequest(webApp)), mergeRequest()),
      providers.hold(gitlab(paths.mergeRequestNotes(webApp)), []),
    ];
    // The newer push is listed first, so it can never join the merge request's group.
    providers.answer(gitlab(paths.events(webApp)), [
      pushEvent({ created_at: at(10) }),
      approval(9),
    ]);
    const syncing = sync();
    await settle();
    expect(providers.inFlight()).toEqual([
      gitlab(paths.labels(webApp)),
      gitlab(paths.labels(api)),
      gitlab(paths.events(api)),
      gitlab(paths.mergeRequest(webApp)),
      gitlab(paths.mergeRequestNotes(webApp)),
    ]);

    held.forEach((release) => release());
    expect(await syncing).toEqual({ candidates: [] });
    expect(read(gitlabNotifications).map((item) => [item.id, item.labels?.[0]?.name])).toEqual([
      ['3003', undefined],
      ['mr-94820311', 'ui'],
    ]);
  });

  // A push of the merge request's branch listed after it is folded into its group and, being
  // newer, becomes the group's newest event, which names no notes.
  it.each([
    ['an approval', [approval(9)], [paths.mergeRequest(), paths.mergeRequestNotes()]],
    [
      'an approval and a newer push folded into it',
      [approval(8), pushEvent({ created_at: at(9) })],
      [paths.mergeRequest()],
    ],
  ])(
    'asks for each lookup of %s once, as a step-by-step sync would',
    async (_case, events, asked) => {
      world.providers
        .answer(gitlab(paths.labels(webApp)), labels())
        .answer(gitlab(paths.labels(api)), [])
        .answer(gitlab(paths.events(webApp)), events)
        .answer(gitlab(paths.events(api)), [])
        .answer(gitlab(paths.mergeRequest()), mergeRequest())
        .answer(gitlab(paths.mergeRequestNotes()), []);
      await sync();
      const lookups = world.providers
        .gets(gitlabApi)
        .map((request) => request.url)
        .filter((url) => !url.includes('/labels') && !url.includes('/events'));
      expect(lookups).toEqual(asked.map(gitlab));
      expect(read(gitlabNotifications).map((item) => item.id)).toEqual(['mr-94820311']);
    },
  );

  it('drops the notes asked for alongside a target that fails, unreported, as if never asked', async () => {
    world.providers
      .answer(gitlab(paths.labels(webApp)), labels())
      .answer(gitlab(paths.labels(api)), [])
      .answer(gitlab(paths.events(webApp)), [approval(9)])
      .answer(gitlab(paths.events(api)), [])
      .answer(gitlab(paths.mergeRequest()), { message: 'boom' }, 500)
      .answer(gitlab(paths.mergeRequestNotes()), { message: 'boom' }, 500);
    expect(await sync()).toEqual({ candidates: [] });
    expect(read(gitlabNotifications)).toEqual([]);
  });
});
