import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  labels,
  mergeRequest,
  mergeRequestEvent,
  note,
  paths,
} from '$accounts/gitlab/fixtures/gitlabFixtures';
import { setCurrentSession } from '../session';
import { gitlabItem } from '../filters/fixtures/items';
import { storage } from '../storage';
import { gitlabNotifications, read, settings } from '../stores';
import type { PersonFilter } from '../types';
import { fetchGitlabItems } from './fetchGitlabItems';
import { gitlabApi } from './fixtures/fakeProviders';
import { halfStates } from './halfState';
import { gitlabUser, setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';
import { gatherSyncInputs } from './syncInputs';

const current = { isCurrent: () => true };
const sync = () => fetchGitlabItems(current, gatherSyncInputs(), buildGitlabItems);
const candidateIds = async () => (await sync()).candidates.map((item) => item.id);
const gitlab = (path: string) => `${gitlabApi}${path}`;
const project = { url: 'http://gitlab.test/acme/web/app', id: 278964 };
const approval = { ...mergeRequestEvent({ action_name: 'approved' }), repository: undefined };

describe('fetchGitlabItems', () => {
  let world: SyncWorld;
  beforeEach(() => {
    world = setUpSync();
    settings.update((s) => ({ ...s, gitlabRepos: [project] }));
    world.providers
      .answer(gitlab(paths.labels()), labels())
      .answer(gitlab(paths.events()), [approval])
      .answer(gitlab(paths.mergeRequest()), mergeRequest())
      .answer(gitlab(paths.mergeRequestNotes()), []);
  });
  afterEach(() => tearDownSync(world));

  it.each([
    ['without a GitLab user', () => setCurrentSession(null)],
    ['without watched projects', () => settings.update((s) => ({ ...s, gitlabRepos: [] }))],
  ])('asks nothing %s', async (_case, arrange) => {
    arrange();
    expect(await sync()).toEqual({ candidates: [] });
    expect(world.providers.requests).toEqual([]);
  });

  it('builds the watched projects’ items and merges them in front', async () => {
    const older = gitlabItem({ id: 'older' });
    gitlabNotifications.set([older]);
    await sync();
    expect(read(gitlabNotifications).map((item) => item.id)).toEqual(['mr-94820311', 'older']);
    expect(read(gitlabNotifications)[0]?.repository).toEqual({
      id: 278964,
      url: project.url,
      domain: 'gitlab.test',
      namespace: 'acme/app',
      encoded: 'acme%2Fweb%2Fapp',
    });
  });

  it('announces nothing on a first load', async () => {
    settings.update((s) => ({ ...s, gitlabOnlyInvolved: false }));
    expect(await candidateIds()).toEqual([]);
  });

  it.each([
    [true, []],
    [false, ['mr-94820311']],
  ])('with gitlabOnlyInvolved %s announces items I am not involved in: %j', async (only, ids) => {
    gitlabNotifications.set([gitlabItem({ id: 'older' })]);
    settings.update((s) => ({ ...s, gitlabOnlyInvolved: only }));
    expect(await candidateIds()).toEqual(ids);
  });

  it('announces an item that mentions me', async () => {
    world.providers.answer(gitlab(paths.mergeRequestNotes()), [note(`@${gitlabUser.login} ?`)]);
    gitlabNotifications.set([gitlabItem({ id: 'older' })]);
    expect(await candidateIds()).toEqual(['mr-94820311']);
  });

  // The stored record is under the merge request's plain id, as merge requests once were.
  it('brings the activity of a muted person in with its stored status, unannounced', async () => {
    const muted: PersonFilter = {
      login: 'kim',
      avatar: '',
      number: 1,
      active: true,
      muted: true,
      from: 'gitlab',
    };
    storage.set('watched-persons', [muted]);
    storage.set('gitlab-notifications', [
      { id: '94820311', description: 'old', status: 'pinned', muted: false, time: 'x' },
    ]);
    settings.update((s) => ({ ...s, gitlabOnlyInvolved: false }));
    expect(await candidateIds()).toEqual([]);
    expect(read(gitlabNotifications)[0]?.status).toBe('pinned');
  });

  it('keeps the items and says what failed when a project cannot be read', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const before = [gitlabItem()];
    gitlabNotifications.set(before);
    world.providers.answer(gitlab(paths.events()), { message: '403 Forbidden' }, 403);
    expect(await sync()).toEqual({
      candidates: [],
      failure: 'GitLab refused a request (error 403). Notewell will try again at the next sync.',
    });
    expect(read(gitlabNotifications)).toBe(before);
    error.mockRestore();
  });

  it('replaces the shown items after a refetch only once every project was read', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const before = [gitlabItem({ id: 'old' })];
    gitlabNotifications.set(before);
    halfStates.gitlab.rebuild = true;
    world.providers.answer(gitlab(paths.events()), {}, 503);
    await sync();
    expect(read(gitlabNotifications)).toBe(before);

    world.providers.answer(gitlab(paths.events()), [approval]);
    await sync();
    expect(read(gitlabNotifications).map((item) => item.id)).toEqual(['mr-94820311']);
    vi.restoreAllMocks();
  });
});
