import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { graphqlTokens } from './fixtures/graphqlTokens';
import { setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import {
  discussionSearch,
  thread,
  type DiscussionSearch,
  type FakeGithub,
} from './fixtures/githubFixtures';
import { findDiscussion } from './findDiscussion';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const title = 'How do I configure the cache?';
const discussionThread = thread({
  subject: { title, url: null, type: 'Discussion' },
});

describe('findDiscussion', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  function searchQuery(): string {
    const request = github.requests.find((entry) => entry.path === 'graphql');
    return (request?.options.body as { query: string }).query;
  }

  it('searches by title through GraphQL with the repository token', async () => {
    github.answer('graphql', discussionSearch());
    await findDiscussion(discussionThread, 'github_pat_owner');
    const request = github.requests[0];
    expect(request?.options).toMatchObject({ method: 'POST', pat: 'github_pat_owner' });
    expect(graphqlTokens(searchQuery())).toContainEqual({
      kind: 'string',
      value: `"${title}" in:title repo:octo-org/Hello-World updated:>2024-05-01T08:30:00Z`,
    });
  });

  it('finds the discussion and its latest entry: the newest reply beats an older comment', async () => {
    github.answer('graphql', discussionSearch());
    const found = await findDiscussion(discussionThread, undefined);
    expect(github.requests[0]?.options).not.toHaveProperty('pat');
    expect(found).toEqual({
      url: 'https://github.com/octo-org/Hello-World/discussions/42',
      isAnswered: false,
      latest: expect.objectContaining({ databaseId: 5003, bodyText: 'That worked_for me' }),
    });
  });

  it('lets the later candidate win equal times, so the last comment beats a reply', async () => {
    const answer = discussionSearch();
    const comments = answer.data.search.edges[0]!.node.comments.edges;
    comments[1]!.node.createdAt = '2024-05-01T10:29:58Z';
    github.answer('graphql', answer);
    expect((await findDiscussion(discussionThread, undefined))?.latest?.databaseId).toBe(5002);
  });

  it('passes over null edges, nodes and database ids, as GitHub sends them beside errors', async () => {
    const answer = discussionSearch() as unknown as {
      data: { search: { edges: unknown[] } };
      errors?: unknown[];
    };
    const [edge] = answer.data.search.edges as DiscussionSearch['data']['search']['edges'];
    const comments = edge!.node.comments.edges as unknown[];
    // The newest reply cannot be linked to; a comment and the results hold nulls.
    (
      edge!.node.comments.edges[0]!.node.replies.edges[0]!.node as { databaseId: unknown }
    ).databaseId = null;
    comments.push(null, { node: null });
    answer.data.search.edges.unshift(null, { node: null });
    answer.errors = [{ type: 'FORBIDDEN', message: 'Resource protected by SAML enforcement.' }];
    github.answer('graphql', answer);
    const found = await findDiscussion(discussionThread, undefined);
    expect(found?.url).toBe('https://github.com/octo-org/Hello-World/discussions/42');
    expect(found?.latest?.databaseId).toBe(5002);
  });

  it('gives no latest entry to a discussion without comments', async () => {
    const answer = discussionSearch();
    answer.data.search.edges[0]!.node.comments.edges = [];
    github.answer('graphql', answer);
    const found = await findDiscussion(discussionThread, undefined);
    expect(found).toBeDefined();
    expect(found).not.toHaveProperty('latest');
  });

  it.each([
    ['no discussion has the exact title', { data: { search: { edges: [] } } }],
    ['the answer carries no data', { errors: [{ message: 'Something went wrong' }] }],
    ['the answer has null data', { data: null, errors: [{ message: 'timeout' }] }],
  ])('gives nothing when %s', async (_case, answer) => {
    github.answer('graphql', answer);
    expect(await findDiscussion(discussionThread, undefined)).toBeUndefined();
  });

  it('needs the exact title, not a search hit that merely contains it', async () => {
    const answer = discussionSearch();
    answer.data.search.edges[0]!.node.title = `${title} (again)`;
    github.answer('graphql', answer);
    expect(await findDiscussion(discussionThread, undefined)).toBeUndefined();
  });

  describe('with two discussions of the same title', () => {
    function twoDiscussions(subscriptions: [string, string]) {
      const answer = discussionSearch();
      const first = answer.data.search.edges[0]!;
      const second = structuredClone(first);
      first.node.viewerSubscription = subscriptions[0];
      second.node.viewerSubscription = subscriptions[1];
      second.node.url = 'https://github.com/octo-org/Hello-World/discussions/43';
      answer.data.search.edges.push(second);
      return answer;
    }

    it.each([
      ['the subscribed one', ['UNSUBSCRIBED', 'SUBSCRIBED'], 43],
      ['the first when both are subscribed', ['SUBSCRIBED', 'SUBSCRIBED'], 42],
      ['the first when neither is subscribed', ['UNSUBSCRIBED', 'IGNORED'], 42],
    ] as const)('takes %s', async (_case, subscriptions, number) => {
      github.answer('graphql', twoDiscussions([...subscriptions]));
      const found = await findDiscussion(discussionThread, undefined);
      expect(found?.url).toBe(`https://github.com/octo-org/Hello-World/discussions/${number}`);
    });
  });

  it('still finds a discussion whose title holds quotes and backslashes', async () => {
    const awkward = 'Why is "C:\\temp\\" ignored?';
    const answer = discussionSearch();
    answer.data.search.edges[0]!.node.title = awkward;
    github.answer('graphql', answer);
    const found = await findDiscussion(
      thread({ subject: { title: awkward, url: null, type: 'Discussion' } }),
      undefined,
    );
    expect(found?.url).toBe('https://github.com/octo-org/Hello-World/discussions/42');
    const strings = graphqlTokens(searchQuery()).filter((token) => token.kind === 'string');
    expect(strings).toHaveLength(1);
    expect(strings[0]?.value).toMatch(/^"Why is \\"C:\\\\temp\\\\\\" ignored\?" in:title/);
  });

  it('fails when the request fails', async () => {
    github.fail('graphql', 502);
    await expect(findDiscussion(discussionThread, undefined)).rejects.toThrow('502');
  });
});
