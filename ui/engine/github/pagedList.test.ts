import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import type { FakeGithub } from './fixtures/githubFixtures';
import { lastEntryOfCounted, lastEntryOfUncounted, maxPages } from './pagedList';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const url = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347/comments';
const entries = (count: number) => Array.from({ length: count }, (_, index) => ({ n: index + 1 }));

describe('paged lists', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  it.each([
    [3, 1],
    [100, 1],
    [101, 2],
    [250, 3],
  ])('reads the newest of %d entries from page %d alone', async (count, page) => {
    github.list(url, entries(count));
    expect(await lastEntryOfCounted(url, count, 'pat-1')).toEqual({ n: count });
    expect(github.requests).toEqual([
      { path: `${url}?per_page=100&page=${page}`, options: { pat: 'pat-1' } },
    ]);
  });

  it('steps back a page when the count has shrunk since GitHub reported it', async () => {
    github.list(url, entries(100));
    expect(await lastEntryOfCounted(url, 101, undefined)).toEqual({ n: 100 });
    expect(github.requests.map((request) => request.path)).toEqual([
      `${url}?per_page=100&page=2`,
      `${url}?per_page=100&page=1`,
    ]);
  });

  it('gives nothing for an empty list', async () => {
    github.list(url, []);
    expect(await lastEntryOfCounted(url, 0, undefined)).toBeUndefined();
    expect(await lastEntryOfUncounted(url, undefined)).toBeUndefined();
  });

  it.each([
    [30, 1],
    [100, 2],
    [230, 3],
  ])('walks %d entries of unknown count in %d pages', async (count, pages) => {
    github.list(url, entries(count));
    expect(await lastEntryOfUncounted(url, undefined)).toEqual({ n: count });
    expect(github.requests).toHaveLength(pages);
  });

  it('stops at its bound when every page comes back full', async () => {
    github.list(url, entries(100 * (maxPages + 5)));
    expect(await lastEntryOfUncounted(url, undefined)).toEqual({ n: 100 * maxPages });
    expect(github.requests).toHaveLength(maxPages);
  });

  it('passes over entries that are not objects, and fails on a page that is not a list', async () => {
    github.answer(`${url}?per_page=100&page=1`, [{ n: 1 }, null, 7]);
    expect(await lastEntryOfCounted(url, 3, undefined)).toEqual({ n: 1 });
    github.answer(`${url}?per_page=100&page=1`, { message: 'oops' });
    await expect(lastEntryOfCounted(url, 3, undefined)).rejects.toMatchObject({
      kind: 'malformed',
    });
  });
});
