const twoHoursMs = 2 * 60 * 60 * 1000;

/**
 * A title as one quoted phrase of GitHub's search syntax: its own quotes and backslashes
 * escaped and line breaks made spaces, so that no word of it (NOT, a leading "-", a
 * qualifier) is read as an operator.
 */
export function searchPhrase(title: string): string {
  let phrase = '"';
  for (const character of title) {
    if (character === '"' || character === '\\') phrase += `\\${character}`;
    else if (character === '\n' || character === '\r') phrase += ' ';
    else phrase += character;
  }
  return `${phrase}"`;
}

/** An instant as GitHub's search documentation writes it: to the second, in UTC. */
function searchInstant(milliseconds: number): string {
  return new Date(milliseconds).toISOString().replace(/\.\d{3}Z$/, 'Z');
}

/** GitHub search syntax for a discussion with this title updated shortly before the thread. */
export function discussionSearchText(title: string, repository: string, updatedAt: string): string {
  const since = searchInstant(Date.parse(updatedAt) - twoHoursMs);
  return `${searchPhrase(title)} in:title repo:${repository} updated:>${since}`;
}

/**
 * A GraphQL string literal holding the text. JSON's string syntax is a subset of GraphQL's,
 * so quotes, backslashes and line breaks in a title stay inside the literal.
 */
export function graphqlString(text: string): string {
  return JSON.stringify(text);
}

const entryAuthor = 'author { login avatarUrl __typename }';

export function discussionQuery(searchText: string): string {
  return `{
  search(query: ${graphqlString(searchText)}, type: DISCUSSION, first: 10) {
    edges {
      node {
        ... on Discussion {
          viewerSubscription
          title
          url
          isAnswered
          comments(last: 100) {
            edges {
              node {
                ${entryAuthor}
                bodyText
                databaseId
                createdAt
                replies(last: 1) {
                  edges {
                    node {
                      databaseId
                      createdAt
                      ${entryAuthor}
                      bodyText
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
}`;
}
