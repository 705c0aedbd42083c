const twoHoursMs = 2 * 60 * 60 * 1000;

/** GitHub search syntax for a discussion with this title updated shortly before the thread. */
export function discussionSearchText(title: string, repository: string, updatedAt: string): string {
  const since = new Date(Date.parse(updatedAt) - twoHoursMs).toISOString();
  return `${title} in:title repo:${repository} updated:>${since}`;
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
