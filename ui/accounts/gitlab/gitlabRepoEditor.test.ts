import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GitlabRepoEntry } from '$engine/types';
import { GitlabRepoEditor } from './gitlabRepoEditor.svelte';
import { maxRepoRows } from './gitlabRepoRows';

const known: Record<string, number> = { 'group%2Fapp': 7, 'group%2Fsub%2Fweb': 8 };

function editor(entries: GitlabRepoEntry[] = [], templateUrl = '') {
  const saved: GitlabRepoEntry[][] = [];
  const lookups: string[] = [];
  const state = new GitlabRepoEditor({
    entries,
    templateUrl,
    lookupProject: (path) => {
      lookups.push(path);
      const id = known[path];
      return id === undefined ? Promise.reject(new Error('404')) : Promise.resolve(id);
    },
    save: (list) => saved.push(list),
  });
  const row = (index: number) => state.rows[index]!;
  return { state, saved, lookups, row };
}

describe('GitlabRepoEditor', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('starts an empty list with one empty row that counts as unfinished, without a red mark', () => {
    const { state, row } = editor([], 'https://gitlab.example.org');
    expect(state.rows).toHaveLength(1);
    expect(row(0)).toMatchObject({ url: '', id: 0, error: true, pending: false });
    expect(state.showsError(row(0))).toBe(false);
    expect(state.saveDisabled).toBe(true);
    state.add();
    expect(row(1).url).toBe('https://gitlab.example.org');
  });

  it('checks a typed address 500 ms after the last keystroke, then lets it be saved', async () => {
    const { state, saved, lookups, row } = editor();
    state.edit(row(0).key, 'https://gitlab.com/group/ap');
    expect(row(0)).toMatchObject({ pending: true, error: false });
    expect(state.saveDisabled).toBe(true);
    await vi.advanceTimersByTimeAsync(300);
    state.edit(row(0).key, 'https://gitlab.com/group/app');
    await vi.advanceTimersByTimeAsync(499);
    expect(lookups).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(lookups).toEqual(['group%2Fapp']);
    expect(row(0)).toMatchObject({ id: 7, pending: false, error: false });
    expect(state.confirmed(row(0))).toBe(true);
    expect(state.saveDisabled).toBe(false);

    state.save();
    expect(saved).toEqual([[{ url: 'https://gitlab.com/group/app', id: 7 }]]);
    expect(state.saveDisabled).toBe(true);
    await vi.advanceTimersByTimeAsync(2000);
    expect(state.confirmed(row(0))).toBe(false);
  });

  it.each([
    ['an unknown project', 'https://gitlab.com/group/gone', 'Repository not found.'],
    ['a malformed address', 'gitlab.com/group/app', 'Invalid URL.'],
  ])('marks %s', async (_case, url, message) => {
    const { state, row } = editor();
    state.edit(row(0).key, url);
    await vi.advanceTimersByTimeAsync(500);
    expect(row(0)).toMatchObject({ pending: false, error: true, message });
    expect(state.showsError(row(0))).toBe(true);
    expect(state.saveDisabled).toBe(true);
  });

  it('marks only the row typed last as a duplicate', async () => {
    const url = 'https://gitlab.com/group/app';
    const { state, lookups, row } = editor([{ url, id: 7 }]);
    state.add();
    state.edit(row(1).key, url);
    await vi.advanceTimersByTimeAsync(500);
    expect(row(1)).toMatchObject({ error: true, message: 'Repository already submitted' });
    expect(row(0)).toMatchObject({ error: false, id: 7 });
    expect(lookups).toEqual([]);
    expect(state.saveDisabled).toBe(true);
    // Once corrected the message stays on the row but is no longer shown.
    state.edit(row(1).key, 'https://gitlab.com/group/sub/web');
    await vi.advanceTimersByTimeAsync(500);
    expect(row(1)).toMatchObject({ error: false, id: 8, message: 'Repository already submitted' });
    expect(state.showsError(row(1))).toBe(false);
    expect(state.saveDisabled).toBe(false);
  });

  it('drops the answer of a lookup overtaken by a later edit or a removal', async () => {
    let answer: (id: number) => void = () => undefined;
    const state = new GitlabRepoEditor({
      entries: [{ url: 'https://gitlab.com/group/app', id: 7 }],
      templateUrl: '',
      lookupProject: () => new Promise((resolve) => (answer = resolve)),
      save: () => undefined,
    });
    state.add();
    const row = state.rows[1]!;
    state.edit(row.key, 'https://gitlab.com/group/slow');
    await vi.advanceTimersByTimeAsync(500);
    state.edit(row.key, 'not a url');
    answer(99);
    await vi.advanceTimersByTimeAsync(500);
    expect(state.rows[1]).toMatchObject({ id: 0, error: true, message: 'Invalid URL.' });

    state.edit(row.key, 'https://gitlab.com/group/slow');
    await vi.advanceTimersByTimeAsync(500);
    state.remove(row.key);
    answer(99);
    await vi.advanceTimersByTimeAsync(0);
    expect(state.rows).toHaveLength(1);
    expect(state.saveDisabled).toBe(false);
  });

  it(`stops adding rows at ${maxRepoRows} and allows it again after a removal`, () => {
    const { state } = editor([{ url: 'https://gitlab.com/group/app', id: 7 }]);
    while (!state.addDisabled) state.add();
    expect(state.rows).toHaveLength(maxRepoRows);
    state.add();
    expect(state.rows).toHaveLength(maxRepoRows);
    state.remove(state.rows[3]!.key);
    expect(state.addDisabled).toBe(false);
  });

  it('disables saving when every row is removed, and enables it after removing the only bad one', () => {
    const { state } = editor([{ url: 'https://gitlab.com/group/app', id: 7 }]);
    state.add();
    expect(state.saveDisabled).toBe(true);
    state.remove(state.rows[1]!.key);
    expect(state.saveDisabled).toBe(false);
    state.remove(state.rows[0]!.key);
    expect(state.saveDisabled).toBe(true);
  });
});
