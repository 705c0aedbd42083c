import { describe, expect, it } from 'vitest';
import type { ItemLabel, ItemType, NotificationItem, PriorityRule } from '../types';
import { defaultPriorityRules } from './criteria';
import { evaluatePriority, priorityFor } from './evaluatePriority';
import { githubPriorityFacts, gitlabPriorityFacts, type PriorityFacts } from './priorityFacts';

const noFacts: PriorityFacts = {
  assigned: false,
  mentioned: false,
  reviewRequested: false,
  manyComments: false,
  manyReactions: false,
};

function item(type: ItemType = 'issue', labels: ItemLabel[] = []): NotificationItem {
  return {
    id: '1',
    from: 'github',
    status: 'unread',
    muted: false,
    time: '2024-05-01T10:00:00Z',
    title: 'A title',
    type,
    repository: { id: 1, url: 'https://github.com/o/r', namespace: 'o/r', domain: 'github.com' },
    description: '*opened* this issue',
    icon: 'open-issue',
    labels,
  };
}

const mentioned6: PriorityRule = { criteria: 'mentioned', value: 6 };
const closedMinus8: PriorityRule = { criteria: 'state', value: -8, specifier: 'closed' };

describe('priorityFor', () => {
  it.each<[string, PriorityRule[], PriorityFacts, { label: string; value: number } | undefined]>([
    [
      'a negative sum named by the smallest contribution',
      [mentioned6, { criteria: 'assigned', value: 4 }, closedMinus8],
      { ...noFacts, mentioned: true, state: 'closed' },
      { label: 'State is "closed"', value: -2 },
    ],
    [
      'one rule holding next to rules that do not',
      [mentioned6, { criteria: 'assigned', value: 4 }, closedMinus8],
      { ...noFacts, mentioned: true, state: 'open' },
      { label: 'You were mentioned', value: 6 },
    ],
    [
      'equal positive contributions, the later rule naming it',
      [
        { criteria: 'assigned', value: 3 },
        { criteria: 'review-request', value: 3 },
      ],
      { ...noFacts, assigned: true, reviewRequested: true },
      { label: 'Review requested', value: 6 },
    ],
    [
      'equal negative contributions, the later rule naming it',
      [
        { criteria: 'many-comments', value: -2 },
        { criteria: 'many-reactions', value: -2 },
        mentioned6,
      ],
      { ...noFacts, manyComments: true, manyReactions: true },
      { label: 'Has many reactions', value: -4 },
    ],
    [
      'rules cancelling out',
      [
        { criteria: 'assigned', value: 4 },
        { criteria: 'mentioned', value: -4 },
      ],
      { ...noFacts, assigned: true, mentioned: true },
      undefined,
    ],
    ['no rule holding', [mentioned6, closedMinus8], noFacts, undefined],
    ['an empty list', [], { ...noFacts, mentioned: true }, undefined],
    [
      'a sum beyond the range of one rule',
      [
        { criteria: 'mentioned', value: 10 },
        { criteria: 'assigned', value: 10 },
      ],
      { ...noFacts, mentioned: true, assigned: true },
      { label: 'You are assigned', value: 20 },
    ],
  ])('gives %s', (_case, rules, facts, expected) => {
    expect(priorityFor(rules, item(), facts)).toEqual(expected);
  });

  it.each<[string, PriorityRule, NotificationItem, string | undefined]>([
    [
      'a label rule with its humanized specifier',
      { criteria: 'label', value: 2, specifier: 'Good first issue' },
      item('issue', [{ name: 'Good first issue', color: '7057ff' }]),
      'Has the label "good"',
    ],
    [
      'a label rule that needs the exact name',
      { criteria: 'label', value: 2, specifier: 'bug' },
      item('issue', [{ name: 'Bug', color: 'd73a4a' }]),
      undefined,
    ],
    [
      'a type rule on the item type',
      { criteria: 'type', value: -2, specifier: 'commit' },
      item('commit'),
      'Type is "commit"',
    ],
    [
      'a type rule for another type',
      { criteria: 'type', value: -2, specifier: 'commit' },
      item('pr'),
      undefined,
    ],
    [
      'a release carrying its pre-release label',
      { criteria: 'label', value: 1, specifier: 'pre-release' },
      item('release', [
        { name: 'v2.0.0-rc.1', color: 'auto' },
        { name: 'pre-release', color: 'FFA723' },
      ]),
      'Has the label "pre-release"',
    ],
  ])('names %s', (_case, rule, rated, expected) => {
    expect(priorityFor([rule], rated, noFacts)?.label).toBe(expected);
  });

  it('removes only the first "..." of a label', () => {
    const rule: PriorityRule = { criteria: 'label', value: 3, specifier: 'wait...' };
    const rated = item('issue', [{ name: 'wait...', color: 'auto' }]);
    expect(priorityFor([rule], rated, noFacts)?.label).toBe('Has the label "wait..."');
  });
});

describe('priority facts', () => {
  const issue = {
    state: 'closed',
    assignees: [{ login: 'someone' }, { login: 'me' }],
    comments: 6,
    reactions: { total_count: 5 },
  };

  it('reads a GitHub subject and reason', () => {
    expect(githubPriorityFacts(issue, 'team_mention', 'me')).toEqual({
      assigned: true,
      mentioned: true,
      reviewRequested: false,
      state: 'closed',
      manyComments: true,
      manyReactions: false,
    });
    expect(githubPriorityFacts(issue, 'review_requested', 'other')).toMatchObject({
      assigned: false,
      mentioned: false,
      reviewRequested: true,
    });
    expect(githubPriorityFacts({ assignees: null }, 'mention', undefined).assigned).toBe(false);
  });

  it('lets a discussion (no subject) match none of the subject criteria', () => {
    const rules: PriorityRule[] = [
      { criteria: 'assigned', value: 1 },
      { criteria: 'state', value: 1, specifier: 'open' },
      { criteria: 'state', value: 1, specifier: 'closed' },
      { criteria: 'many-comments', value: 1 },
      { criteria: 'many-reactions', value: 1 },
    ];
    const facts = githubPriorityFacts(undefined, 'subscribed', 'me');
    expect(priorityFor(rules, item('discussion'), facts)).toBeUndefined();
  });

  it.each([
    ['merged', 'closed'],
    ['opened', 'open'],
    ['closed', 'closed'],
    ['locked', 'locked'],
  ])('reads the GitLab state %s as %s', (state, expected) => {
    const facts = gitlabPriorityFacts(
      { state },
      { assigned: false, mentioned: false, reviewRequested: false },
    );
    expect(facts.state).toBe(expected);
  });

  it('counts GitLab notes and votes', () => {
    const involvement = { assigned: true, mentioned: false, reviewRequested: true };
    expect(
      gitlabPriorityFacts({ user_notes_count: 6, upvotes: 3, downvotes: 3 }, involvement),
    ).toEqual({ ...involvement, manyComments: true, manyReactions: true });
    expect(
      gitlabPriorityFacts({ user_notes_count: 5, upvotes: 5, downvotes: 0 }, involvement),
    ).toMatchObject({ manyComments: false, manyReactions: false });
  });
});

describe('evaluatePriority', () => {
  const facts: PriorityFacts = { ...noFacts, mentioned: true };

  it('rates the item with the given rules', () => {
    expect(evaluatePriority(item('commit'), facts, defaultPriorityRules).priority).toEqual({
      label: 'You were mentioned',
      value: 4,
    });
  });

  it('drops an earlier priority when the rules give none', () => {
    const rated = evaluatePriority({ ...item(), priority: { label: 'old', value: 1 } }, facts, []);
    expect(rated).not.toHaveProperty('priority');
  });
});
