import { describe, expect, it } from 'vitest';
import { gitlabItem, item, someone } from '../filters/fixtures/items';
import { savedById } from '../savedNotifications';
import type { NotificationItem, PersonFilter, RepoFilter, SavedNotification } from '../types';
import { applyStatusRules, closesAsDone, isMuted, mergeBuilt, type MuteLists } from './statusRules';

const person = (login: string, muted: boolean): PersonFilter => ({
  login,
  avatar: '',
  number: 1,
  active: true,
  muted,
  from: 'github',
});

const repo = (id: number, muted: boolean): RepoFilter => ({
  id,
  name: 'r',
  ownerName: 'o',
  number: 1,
  active: true,
  muted,
  from: 'github',
});

const none: MuteLists = { persons: [], repos: [] };

describe('isMuted', () => {
  const othersIssue = item({ creator: someone('bob'), author: someone('carl') });

  it.each<[string, NotificationItem, MuteLists, boolean]>([
    ['nothing muted', othersIssue, none, false],
    ['the commenter muted', othersIssue, { persons: [person('carl', true)], repos: [] }, true],
    [
      'the creator muted but the commenter listed unmuted',
      othersIssue,
      { persons: [person('carl', false), person('bob', true)], repos: [] },
      false,
    ],
    [
      'the creator muted and the commenter not listed',
      othersIssue,
      { persons: [person('bob', true)], repos: [] },
      true,
    ],
    ['its repository muted', othersIssue, { persons: [], repos: [repo(1296269, true)] }, true],
    ['the item itself muted', item({ muted: true }), none, true],
  ])('%s: %s', (_case, candidate, lists, muted) => {
    expect(isMuted(candidate, lists)).toBe(muted);
  });
});

describe('closesAsDone', () => {
  const closedPr = item({ opened: false });
  const saved = (status: SavedNotification['status'], time = 'earlier') =>
    ({ id: closedPr.id, status, time }) as SavedNotification;

  it.each<[string, NotificationItem, SavedNotification | undefined, boolean, boolean]>([
    ['a closed pull request', closedPr, undefined, true, true],
    [
      'a closed issue, stored read',
      item({ type: 'issue', opened: false }),
      saved('read'),
      true,
      true,
    ],
    ['without the setting', closedPr, undefined, false, false],
    ['an open pull request', item({ opened: true }), undefined, true, false],
    [
      'a release without opened flag',
      item({ type: 'release', opened: undefined }),
      undefined,
      true,
      false,
    ],
    ['a closed commit item', item({ type: 'commit', opened: false }), undefined, true, false],
    ['a pinned closed pull request', { ...closedPr, status: 'pinned' }, undefined, true, false],
    ['one that was done before', closedPr, saved('done'), true, false],
    // The user restored it from done; without new activity that decision holds.
    [
      'one restored without new activity since',
      closedPr,
      saved('read', closedPr.time),
      true,
      false,
    ],
  ])('%s: %s', (_case, candidate, stored, setting, expected) => {
    expect(closesAsDone(candidate, stored, setting)).toBe(expected);
  });
});

describe('applyStatusRules', () => {
  it('gives a muted item its stored status, or read', () => {
    const stored = gitlabItem({ muted: true, status: 'unread' });
    const fresh = gitlabItem({ muted: true, status: 'unread' });
    const result = applyStatusRules(
      [stored, fresh],
      savedById([{ id: stored.id, description: '', status: 'pinned', muted: true, time: '' }]),
      none,
      false,
    );
    expect(result.map((entry) => entry.status)).toEqual(['pinned', 'read']);
  });
});

describe('mergeBuilt', () => {
  it('puts built items first and keeps the others after them', () => {
    const [a, b, c] = [item({ id: 'a' }), item({ id: 'b' }), item({ id: 'c' })];
    const rebuiltB = { ...b!, description: 'new' };
    expect(mergeBuilt([rebuiltB], [a!, b!, c!])).toEqual([rebuiltB, a, c]);
  });
});
