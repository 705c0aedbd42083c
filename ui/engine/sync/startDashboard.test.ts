import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { storage } from '../storage';
import { loading, read, settings, watchedPersons } from '../stores';
import { firstPage, settle, workflowThread } from './fixtures/fakeProviders';
import { setUpSync, tearDownSync, type SyncWorld } from './fixtures/syncSetup';
import { startDashboard } from './startDashboard';
import { createDefaultPriorityRules } from '../priority/criteria';
import { currentSession } from '../session';
import { buildGitlabItems } from '$accounts/gitlab/buildGitlabItems';

describe('startDashboard', () => {
  let world: SyncWorld;
  beforeEach(() => {
    world = setUpSync();
    world.providers.threads([workflowThread('1', '2024-05-01T10:00:00Z')]);
  });
  afterEach(() => tearDownSync(world));

  it('loads settings and rules, syncs, persists the items and keeps the filter lists', async () => {
    const run = startDashboard(currentSession(), { buildGitlabItems });
    expect(run.firstRun).toBe(true);
    expect(storage.get('priorities')).toEqual(createDefaultPriorityRules());
    await settle();

    expect(read(loading)).toBe(false);
    expect(storage.get('github-notifications')).toEqual([expect.objectContaining({ id: '1' })]);
    expect(storage.get('watched-repos')).toEqual([
      expect.objectContaining({ name: 'Hello-World', number: 1 }),
    ]);
    expect(read(watchedPersons)).toEqual([]);

    settings.update((s) => ({ ...s, viewMode: 'List' }));
    expect(storage.get('settings')).toEqual(expect.objectContaining({ viewMode: 'List' }));

    run.stop();
    settings.update((s) => ({ ...s, viewMode: 'Kanban' }));
    expect(storage.get('settings')).toEqual(expect.objectContaining({ viewMode: 'List' }));
    expect(world.providers.gets(firstPage())).toHaveLength(1);
  });
});
