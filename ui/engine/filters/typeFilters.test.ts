import { describe, expect, it } from 'vitest';
import { item } from './fixtures/items';
import { countTypes, typeFiltersFromStored, visibleTypeFilters } from './typeFilters';

const flags = (stored: unknown) => typeFiltersFromStored(stored).map((filter) => filter.active);

describe('type filters', () => {
  it('lists the six filters in their fixed order', () => {
    expect(typeFiltersFromStored(null).map((filter) => [filter.name, filter.type])).toEqual([
      ['Pull requests', 'pr'],
      ['Issues', 'issue'],
      ['Commits', 'commit'],
      ['Workflows', 'workflow'],
      ['Discussions', 'discussion'],
      ['Releases', 'release'],
    ]);
  });

  it.each<[string, unknown, boolean[]]>([
    ['nothing stored: all active', null, [true, true, true, true, true, true]],
    [
      'six stored flags',
      [false, true, false, true, true, false],
      [false, true, false, true, true, false],
    ],
    [
      'five stored flags leave "Releases" inactive',
      [true, true, true, true, true],
      [true, true, true, true, true, false],
    ],
    ['a stored value that is not a list: all active', 'oops', [true, true, true, true, true, true]],
    [
      'flags that are not booleans keep their default',
      [null, 'false', 0, false, { active: false }, []],
      [true, true, true, false, true, true],
    ],
  ])('%s', (_case, stored, expected) => {
    expect(flags(stored)).toEqual(expected);
  });

  it('counts the items of each type that are not done', () => {
    const counted = countTypes(typeFiltersFromStored(null), [
      item({ type: 'pr' }),
      item({ type: 'pr', status: 'pinned' }),
      item({ type: 'pr', status: 'done' }),
      item({ type: 'release', status: 'read' }),
    ]);
    expect(counted.map((filter) => filter.number)).toEqual([2, 0, 0, 0, 0, 1]);
  });

  it('shows only pull requests, issues and commits for GitLab', () => {
    const filters = typeFiltersFromStored(null);
    expect(visibleTypeFilters(filters, 'gitlab').map((filter) => filter.type)).toEqual([
      'pr',
      'issue',
      'commit',
    ]);
    expect(visibleTypeFilters(filters, 'github')).toHaveLength(6);
  });
});
