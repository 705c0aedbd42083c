import { describe, expect, it } from 'vitest';
import { readSavedNotifications, trimPreviously } from './savedNotifications';
import type { PreviousActivity, SavedNotification } from './types';

const ada = { login: 'ada', avatar: 'https://avatars.test/ada', name: 'Ada', bot: false };
const saved: SavedNotification = {
  id: '42',
  description: '*commented* on this issue',
  author: ada,
  status: 'pinned',
  muted: true,
  time: '2024-05-01T10:00:00Z',
  previously: { description: '*opened* this issue', author: { login: 'bob' } },
};

/** History as it grew when every change nested the whole saved record. */
function nested(depth: number): PreviousActivity {
  let history: PreviousActivity = { description: 'change 0' };
  for (let level = 1; level <= depth; level++) {
    history = { ...saved, description: `change ${level}`, previously: history };
  }
  return history;
}

describe('readSavedNotifications', () => {
  it.each([null, 'items', { 0: saved }, 7])('reads %j as an empty list', (stored) => {
    expect(readSavedNotifications(stored)).toEqual([]);
  });

  it('keeps a well-formed entry as it is', () => {
    expect(readSavedNotifications([saved])).toEqual([saved]);
  });

  it.each<[string, unknown]>([
    ['null', null],
    ['a list', [saved]],
    ['no id', { ...saved, id: undefined }],
    ['an empty id', { ...saved, id: '' }],
    ['a numeric id', { ...saved, id: 42 }],
    ['no description', { ...saved, description: undefined }],
    ['an unknown status', { ...saved, status: 'archived' }],
    ['no status', { ...saved, status: null }],
    ['no time', { ...saved, time: undefined }],
    ['a numeric time', { ...saved, time: 1714557600000 }],
  ])('drops an entry with %s', (_case, bad) => {
    expect(readSavedNotifications([bad, saved])).toEqual([saved]);
  });

  it.each<[string, Record<string, unknown>, Partial<SavedNotification>]>([
    ['muted missing', { muted: undefined }, { muted: false }],
    ['muted as text', { muted: 'true' }, { muted: false }],
    ['an author without login', { author: { avatar: 'x' } }, { author: undefined }],
    ['an author that is text', { author: 'ada' }, { author: undefined }],
    [
      'author fields of the wrong type',
      { author: { login: 'ada', avatar: null, bot: 'no', name: 3 } },
      { author: { login: 'ada' } },
    ],
    ['history without description', { previously: { author: ada } }, { previously: undefined }],
    ['history that is a list', { previously: [saved] }, { previously: undefined }],
    [
      'history with a malformed author',
      { previously: { description: 'd', author: 7 } },
      { previously: { description: 'd' } },
    ],
  ])('keeps the entry with %s, that field read as shown', (_case, patch, expected) => {
    const [read] = readSavedNotifications([{ ...saved, ...patch }]);
    const want: Record<string, unknown> = { ...saved, ...expected };
    for (const key of Object.keys(want)) if (want[key] === undefined) delete want[key];
    expect(read).toEqual(want);
  });

  it('keeps one level of history: description and author, nothing nested', () => {
    const [read] = readSavedNotifications([{ ...saved, previously: nested(40) }]);
    expect(read?.previously).toEqual({ description: 'change 40', author: ada });
  });
});

describe('trimPreviously', () => {
  it('keeps the description and the author of the first level only', () => {
    expect(trimPreviously(nested(3))).toEqual({ description: 'change 3', author: ada });
    expect(trimPreviously({ description: 'd' })).toEqual({ description: 'd' });
  });
});
