import { describe, expect, it } from 'vitest';
import { discussionQuery, discussionSearchText } from './discussionQuery';
import { graphqlTokens } from './fixtures/graphqlTokens';

describe('discussionSearchText', () => {
  it('names the title, the repository and the instant two hours before the update', () => {
    expect(
      discussionSearchText(
        'How do I configure the cache?',
        'octo-org/Hello-World',
        '2024-05-01T10:30:00Z',
      ),
    ).toBe(
      '"How do I configure the cache?" in:title repo:octo-org/Hello-World updated:>2024-05-01T08:30:00Z',
    );
  });

  it('crosses midnight in UTC', () => {
    expect(discussionSearchText('t', 'o/r', '2024-03-01T01:15:30+00:00')).toBe(
      '"t" in:title repo:o/r updated:>2024-02-29T23:15:30Z',
    );
  });

  // The simulator's search test reads this very text (sim/tests/graphql_search_test.cpp).
  it('quotes the title as one phrase, so none of its words is read as an operator', () => {
    expect(
      discussionSearchText('-draft: say "NOT now"\nor \\ later', 'o/r', '2024-05-01T10:30:00Z'),
    ).toBe(
      String.raw`"-draft: say \"NOT now\" or \\ later" in:title repo:o/r updated:>2024-05-01T08:30:00Z`,
    );
  });
});

describe('discussionQuery', () => {
  const shape = (query: string) =>
    graphqlTokens(query).map((token) => (token.kind === 'string' ? '<string>' : token.text));

  it('asks for the discussion fields the builder reads', () => {
    const names = shape(discussionQuery('anything')).join(' ');
    expect(names).toContain('search ( query : <string> type : DISCUSSION first : 10 )');
    expect(names).toContain('... on Discussion { viewerSubscription title url isAnswered');
    expect(names).toContain('comments ( last : 100 )');
    expect(names).toContain('replies ( last : 1 )');
    expect(names).toContain('author { login avatarUrl __typename }');
  });

  it.each([
    ['double quotes', 'Why does "cache" break?'],
    ['a trailing backslash', 'Paths end in \\'],
    ['an escaped quote', 'Escape \\" here'],
    ['an attempt to close the query', 'x") { viewer { login } } #'],
    ['line breaks and tabs', 'one\ntwo\tthree\r'],
    ['a unicode escape lookalike', 'emoji \\u0022 🎉'],
  ])('keeps a title with %s inside its string', (_case, title) => {
    const searchText = discussionSearchText(title, 'octo-org/Hello-World', '2024-05-01T10:30:00Z');
    const query = discussionQuery(searchText);
    expect(shape(query)).toEqual(shape(discussionQuery('plain')));
    const strings = graphqlTokens(query).filter((token) => token.kind === 'string');
    expect(strings).toEqual([{ kind: 'string', value: searchText }]);
  });
});
