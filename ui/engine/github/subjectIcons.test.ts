import { describe, expect, it } from 'vitest';
import { issueIcon, pullRequestIcon } from './subjectIcons';

describe('subject icons', () => {
  it.each([
    ['open', null, 'open-issue'],
    ['closed', 'completed', 'completed-issue'],
    ['closed', 'not_planned', 'closed-issue'],
    ['closed', null, 'closed-issue'],
  ])('an issue %s (%s) shows %s', (state, stateReason, icon) => {
    expect(issueIcon({ state, state_reason: stateReason })).toBe(icon);
  });

  it.each([
    ['open', false, false, 'open-pr'],
    ['open', true, false, 'draft-pr'],
    ['closed', false, true, 'merged-pr'],
    ['closed', false, false, 'closed-pr'],
  ])('a pull request %s (draft %s, merged %s) shows %s', (state, draft, merged, icon) => {
    expect(pullRequestIcon({ state, draft, merged })).toBe(icon);
  });

  it('refuses any other state', () => {
    expect(() => issueIcon({ state: 'locked' })).toThrow('Invalid state');
    expect(() => pullRequestIcon({ state: 'merged' })).toThrow('Invalid state');
  });
});
