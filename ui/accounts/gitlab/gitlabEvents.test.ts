import { describe, expect, it } from 'vitest';
import type { NotificationItem } from '$engine/types';
import {
  api,
  at,
  issueEvent,
  issueId,
  issueNoteEvent,
  mergeRequestEvent,
  mergeRequestId,
  noteEvent,
  pushEvent,
  webApp,
} from './fixtures/gitlabFixtures';
import { neverAnItem, newerThanItsItem } from './gitlabEvents';
import type { GitlabEvent, ProjectEvent } from './gitlabTypes';

describe('neverAnItem', () => {
  it.each<[string, GitlabEvent, boolean]>([
    ['a milestone event', issueEvent({ target_type: 'Milestone' }), true],
    ['a created project', mergeRequestEvent({ action_name: 'created', target_type: null }), true],
    ['a deleted branch', mergeRequestEvent({ action_name: 'deleted', target_type: null }), true],
    ['a member joining', mergeRequestEvent({ action_name: 'joined', target_type: null }), true],
    ['an updated wiki page', mergeRequestEvent({ action_name: 'updated' }), true],
    ['a tag push', pushEvent({ action_name: 'pushed new', push_data: { ref_type: 'tag' } }), true],
    ['a branch push', pushEvent(), false],
    ['a comment', noteEvent(), false],
    ['an approval', mergeRequestEvent({ action_name: 'approved' }), false],
  ])('%s: %s', (_case, event, expected) => {
    expect(neverAnItem(event)).toBe(expected);
  });
});

describe('newerThanItsItem', () => {
  const item = (id: string, minutes: number, repository = webApp) =>
    ({ id, time: at(minutes), repository }) as NotificationItem;
  const items = [
    item(String(issueId), 20),
    item(`mr-${mergeRequestId}`, 10),
    item('3009', 30),
    item(String(mergeRequestId), 40, api),
    item('3010', 12, api),
  ];

  it.each<[string, ProjectEvent, boolean]>([
    [
      'a note is measured against its noteable, not its own target id',
      noteEvent({ created_at: at(10) }),
      false,
    ],
    [
      'a later discussion note',
      noteEvent({ target_type: 'DiscussionNote', created_at: at(11) }),
      true,
    ],
    ['an issue note at the same instant', issueNoteEvent({ created_at: at(20) }), false],
    ['an event on a known target, older', mergeRequestEvent({ created_at: at(5) }), false],
    ['an event on a known target, newer', mergeRequestEvent({ created_at: at(15) }), true],
    ['an event on an unknown target', mergeRequestEvent({ target_id: 1, created_at: at(0) }), true],
    [
      'a merge request event, never against the issue with the same id',
      mergeRequestEvent({ created_at: at(15) }),
      true,
    ],
    [
      'an issue event, never against the merge request with the same id',
      issueEvent({ target_id: mergeRequestId, created_at: at(15) }),
      false,
    ],
    ['a push, older than the newest item of its project', pushEvent({ created_at: at(29) }), false],
    ['a push, newer than the newest item of its project', pushEvent({ created_at: at(31) }), true],
    [
      "a push in another project, older than that project's newest item",
      pushEvent({ created_at: at(25) }, api),
      false,
    ],
    [
      'a push in a project without items',
      pushEvent({ created_at: at(13) }, { ...api, id: 1 }),
      true,
    ],
    [
      'an event without target, by its own id',
      mergeRequestEvent({ id: 3009, action_name: 'approved', target_id: null, created_at: at(25) }),
      false,
    ],
  ])('%s', (_case, event, expected) => {
    expect(newerThanItsItem(event, items)).toBe(expected);
  });

  it('keeps every push while there is no item at all', () => {
    expect(newerThanItsItem(pushEvent({ created_at: at(-100) }), [])).toBe(true);
  });
});
