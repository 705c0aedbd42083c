import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import { account, review, type FakeGithub } from './fixtures/githubFixtures';
import { latestReview } from './latestReview';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const pullRequestUrl = 'https://api.github.com/repos/octo-org/Hello-World/pulls/1347';
const reviewsUrl = `${pullRequestUrl}/reviews`;

describe('latestReview', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  async function describeReview(state: string, body: string | null) {
    github.list(reviewsUrl, [
      review({ state: 'COMMENTED', body: 'older' }),
      review({ state, body }),
    ]);
    return (await latestReview(pullRequestUrl, undefined))?.description;
  }

  it.each([
    ['APPROVED', 'Ship it', '*approved*: _Ship it_'],
    ['APPROVED', '', '*approved* this pull request'],
    ['CHANGES_REQUESTED', 'Needs _tests_', '*requested changes*: _Needs tests_'],
    ['CHANGES_REQUESTED', '', '*requested changes* on this pull request'],
    ['COMMENTED', 'Looks fine', '*commented*: _Looks fine_'],
    ['COMMENTED', null, '*commented* on this pull request'],
    ['DISMISSED', 'stale', '*dismissed review*: _stale_'],
    ['DISMISSED', '', '*dismissed review* on this pull request'],
    ['PENDING', 'draft', ': _draft_'],
    ['PENDING', '', ' this pull request'],
    ['COMMENTED', '<!-- only a comment -->', '*commented* on this pull request'],
  ])('describes a %s review with body %j', async (state, body, expected) => {
    expect(await describeReview(state, body)).toBe(expected);
  });

  it.each([
    ['99 characters without "..."', 99, `*approved*: _${'r'.repeat(99)}_`],
    ['exactly 100 characters with "..."', 100, `*approved*: _${'r'.repeat(100)}..._`],
    ['150 characters cut to 100 with "..."', 150, `*approved*: _${'r'.repeat(100)}..._`],
  ])('quotes a body of %s', async (_case, length, expected) => {
    expect(await describeReview('APPROVED', 'r'.repeat(length))).toBe(expected);
  });

  it('names the reviewer without a bot flag, with the time and link', async () => {
    github.list(reviewsUrl, [review({ user: account('review-bot', 'Bot') })]);
    expect(await latestReview(pullRequestUrl, 'pat-2')).toEqual({
      author: { login: 'review-bot', avatar: 'https://avatars.githubusercontent.com/u/583231?v=4' },
      description: '*approved*: _Here is the body for the review._',
      time: '2024-05-01T10:29:55Z',
      url: 'https://github.com/octo-org/Hello-World/pull/1347#pullrequestreview-80',
    });
    expect(github.requests[0]?.options).toEqual({ pat: 'pat-2' });
  });

  it('gives nothing for no reviews', async () => {
    github.list(reviewsUrl, []);
    expect(await latestReview(pullRequestUrl, undefined)).toBeUndefined();
  });
});
