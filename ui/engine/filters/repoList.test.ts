import { describe, expect, it } from 'vitest';
import type { RepoFilter } from '../types';
import { gitlabApp, gitlabItem, helloWorld, item, spoonKnife } from './fixtures/items';
import { buildRepoList, ownerGroups } from './repoList';

const repo = (id: number, ownerName: string, patch: Partial<RepoFilter> = {}): RepoFilter => ({
  id,
  name: `repo-${id}`,
  ownerName,
  number: 1,
  active: true,
  muted: false,
  from: 'github',
  ...patch,
});

describe('buildRepoList', () => {
  it('counts each repository, moved to the end by its latest item, unsorted', () => {
    const list = buildRepoList(
      [
        item({ repository: helloWorld }),
        item({ repository: spoonKnife }),
        item({ repository: helloWorld }),
        gitlabItem(),
        item({ repository: spoonKnife, status: 'done' }),
      ],
      [],
    );
    expect(list).toEqual([
      {
        id: spoonKnife.id,
        name: 'Spoon-Knife',
        ownerName: 'octocat',
        ownerAvatar: 'https://avatars.test/octo-org',
        number: 1,
        active: true,
        muted: false,
        from: 'github',
      },
      expect.objectContaining({
        id: helloWorld.id,
        name: 'Hello-World',
        ownerName: 'octo-org',
        number: 2,
      }),
      {
        id: gitlabApp.id,
        name: 'app',
        ownerName: 'acme',
        number: 1,
        active: true,
        muted: false,
        from: 'gitlab',
      },
    ]);
  });

  it('keeps stored flags and remembers an inactive repository without items', () => {
    const list = buildRepoList(
      [item({ repository: helloWorld })],
      [
        repo(helloWorld.id, 'octo-org', { muted: true }),
        repo(42, 'old', { active: false, number: 5 }),
        repo(43, 'gone'),
      ],
    );
    expect(list.map((entry) => [entry.id, entry.number, entry.active, entry.muted])).toEqual([
      [helloWorld.id, 1, true, true],
      [42, 0, false, false],
    ]);
  });
});

describe('ownerGroups', () => {
  it('groups by owner, highest number first inside and across groups', () => {
    const groups = ownerGroups([
      repo(1, 'solo', { number: 2, ownerAvatar: 'https://avatars.test/solo' }),
      repo(2, 'duo', { number: 1, ownerAvatar: 'https://avatars.test/duo', muted: true }),
      repo(3, 'duo', { number: 3, active: false, muted: true }),
    ]);
    expect(groups).toEqual([
      {
        name: 'duo',
        avatar: 'https://avatars.test/duo',
        number: 4,
        repos: [expect.objectContaining({ id: 3 }), expect.objectContaining({ id: 2 })],
        active: true,
        muted: true,
        from: 'github',
      },
      expect.objectContaining({ name: 'solo', number: 2, active: true, muted: false }),
    ]);
  });
});
