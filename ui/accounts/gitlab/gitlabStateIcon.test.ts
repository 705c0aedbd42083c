import { describe, expect, it } from 'vitest';
import { issue, mergeRequest } from './fixtures/gitlabFixtures';
import { gitlabStateIcon } from './gitlabStateIcon';
import type { GitlabTarget } from './gitlabTypes';

describe('gitlabStateIcon', () => {
  it.each<[string, GitlabTarget, string]>([
    ['open merge request', mergeRequest(), 'open-pr'],
    ['open draft merge request', mergeRequest({ draft: true }), 'draft-pr'],
    ['closed draft merge request', mergeRequest({ state: 'closed', draft: true }), 'closed-pr'],
    ['merged merge request', mergeRequest({ state: 'merged' }), 'merged-pr'],
    ['locked merge request', mergeRequest({ state: 'locked' }), 'open-pr'],
    ['locked draft merge request', mergeRequest({ state: 'locked', draft: true }), 'draft-pr'],
    ['open issue', issue(), 'open-issue'],
    ['closed issue', issue({ state: 'closed' }), 'completed-issue'],
  ])('%s', (_case, target, icon) => {
    expect(gitlabStateIcon(target)).toBe(icon);
  });

  it.each([
    ['merge request in an unknown state', mergeRequest({ state: 'archived' })],
    ['merged issue', issue({ state: 'merged' })],
    ['locked issue', issue({ state: 'locked' })],
  ])('a %s is an invalid state', (_case, target) => {
    expect(() => gitlabStateIcon(target)).toThrow('Invalid state');
  });
});
