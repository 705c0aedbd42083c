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
import { fetchError, gitlabNotifications, read, settings } from '../stores';
import type { PersonFilter } from '../types';
import { fetchGitlabItems } from './fetchGitlabItems';
import { gitlabApi } from './fixtures/fakeProviders';
import { gitlabUser, setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { syncErrorMessage } from './syncInputs';

const current = { isCurrent: () => true };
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
    expect(await fetchGitlabItems(current)).toEqual([]);
    expect(world.providers.requests).toEqual([]);
  });

  it('builds the watched projects’ items and merges them in front', async () => {
    const older = gitlabItem({ id: 'older' });
    gitlabNotifications.set([older]);
    await fetchGitlabItems(current);
    expect(read(gitlabNotifications).map((item) => item.id)).toEqual(['94820311', 'older']);
    expect(read(gitlabNotifications)[0]?.repository).toEqual({
      id: 278964,
      url: project.url,
      domain: 'gitlab.test',
      namespace: 'acme/app',
      encoded: 'acme%2Fweb%2Fapp',
    });
  });

  it.each([
    [true, []],
    [false, ['94820311']],
  ])('with gitlabOnlyInvolved %s announces items I am not involved in: %j', async (only, ids) => {
    settings.update((s) => ({ ...s, gitlabOnlyInvolved: only }));
    const candidates = await fetchGitlabItems(current);
    expect(candidates.map((item) => item.id)).toEqual(ids);
  });

  it('announces an item that mentions me', async () => {
    world.providers.answer(gitlab(paths.mergeRequestNotes()), [note(`@${gitlabUser.login} ?`)]);
    expect((await fetchGitlabItems(current)).map((item) => item.id)).toEqual(['94820311']);
  });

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
    expect(await fetchGitlabItems(current)).toEqual([]);
    expect(read(gitlabNotifications)[0]?.status).toBe('pinned');
  });

  it('keeps the items and reports the generic message when the step fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const before = [gitlabItem()];
    gitlabNotifications.set(before);
    world.providers.answer(gitlab(paths.events()), { message: '403 Forbidden' }, 403);
    expect(await fetchGitlabItems(current)).toEqual([]);
    expect(read(gitlabNotifications)).toBe(before);
    expect(read(fetchError)).toBe(syncErrorMessage);
    error.mockRestore();
  });
});
