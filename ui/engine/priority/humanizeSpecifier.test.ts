import { describe, expect, it } from 'vitest';
import { humanizeSpecifier } from './humanizeSpecifier';

describe('humanizeSpecifier', () => {
  it.each([
    ['PullRequest', 'pull request'],
    ['CheckSuite', 'check suite'],
    ['bug', 'bug'],
    ['Good first issue', 'good'],
    ['needs-Review later', 'review'],
    ['UI', 'UI'],
    ['', ''],
  ])('reads %j as %j', (text, expected) => {
    expect(humanizeSpecifier(text)).toBe(expected);
  });
});
