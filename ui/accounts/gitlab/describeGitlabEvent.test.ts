import { describe, expect, it } from 'vitest';
import { describeGitlabEvent } from './describeGitlabEvent';
import { issueEvent, mergeRequestEvent, noteEvent, pushEvent } from './fixtures/gitlabFixtures';
import type { GitlabEvent } from './gitlabTypes';

const me = 'me';
const text = (event: GitlabEvent, hasTarget = true) =>
  describeGitlabEvent(event, hasTarget, me).description;

describe('describeGitlabEvent', () => {
  it('names the event author as a GitLab person', () => {
    expect(describeGitlabEvent(mergeRequestEvent({ by: 'kim' }), true, me).author).toEqual({
      login: 'kim',
      name: 'KIM',
      avatar: 'https://gitlab.com/uploads/kim.png',
    });
  });

  it('leaves out an avatar GitLab does not have, and an author it does not name', () => {
    const event = mergeRequestEvent();
    event.author = { username: 'kim', name: 'KIM' };
    expect(describeGitlabEvent(event, true, me).author).toEqual({ login: 'kim', name: 'KIM' });
    delete event.author;
    expect(describeGitlabEvent(event, true, me)).toEqual({
      description: '*opened* this merge request',
    });
  });

  it.each<[string, GitlabEvent, boolean, string]>([
    ['a push without target', pushEvent(), false, '*made a commit*'],
    [
      'a push into a merge request',
      pushEvent({ action_name: 'pushed new' }),
      true,
      '*committed*: _Use the palette for borders_',
    ],
    ['an opened issue', issueEvent({ action_name: 'opened' }), true, '*opened* this issue'],
    ['a closed issue', issueEvent({ action_name: 'closed' }), true, '*closed* this issue'],
    ['a reopened issue', issueEvent({ action_name: 'reopened' }), true, '*reopened* this issue'],
    ['an opened merge request', mergeRequestEvent(), true, '*opened* this merge request'],
    [
      'a closed merge request',
      mergeRequestEvent({ action_name: 'closed' }),
      true,
      '*closed* this merge request',
    ],
    [
      'a reopened merge request',
      mergeRequestEvent({ action_name: 'reopened' }),
      true,
      '*reopened* this merge request',
    ],
    [
      'a merged merge request',
      mergeRequestEvent({ action_name: 'accepted' }),
      true,
      '*merged* this merge request',
    ],
    [
      'an approval',
      mergeRequestEvent({ action_name: 'approved' }),
      true,
      '*approved* this merge request',
    ],
    ['an unlisted action', mergeRequestEvent({ action_name: 'imported' }), true, ''],
  ])('%s', (_case, event, hasTarget, expected) => {
    expect(text(event, hasTarget)).toBe(expected);
  });

  describe('comments', () => {
    it.each<[string, GitlabEvent, string]>([
      [
        "someone else's diff note requests changes, markdown stripped",
        noteEvent({ by: 'sam' }),
        '*requested changes*: _Could we rename this to `palette`?_',
      ],
      [
        "someone else's empty diff note",
        noteEvent({ by: 'sam', note: { body: '' } }),
        '*requested changes* on this pull request',
      ],
      ['my own empty diff note', noteEvent({ by: me, note: { body: '' } }), '*commented*: __'],
      [
        'a discussion note',
        noteEvent({ target_type: 'DiscussionNote', note: { body: 'Agreed' } }),
        '*commented*: _Agreed_',
      ],
      [
        'a note without body',
        noteEvent({ target_type: 'Note', note: { body: null } }),
        '*commented*: __',
      ],
    ])('%s', (_case, event, expected) => {
      expect(text(event)).toBe(expected);
    });

    it('quotes the first 100 characters without adding "..."', () => {
      const body = 'a'.repeat(99) + 'bcdef';
      expect(text(noteEvent({ target_type: 'Note', note: { body } }))).toBe(
        `*commented*: _${'a'.repeat(99)}b_`,
      );
    });
  });
});
