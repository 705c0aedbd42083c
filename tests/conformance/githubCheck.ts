// Holds one recorded GitHub exchange against its references: a REST answer against the
// response schema of its operation and status, a GraphQL document against the schema's
// validate() and its answer against what the schema promises for it.
import { checkBotAccounts } from './botAccounts';
import type { Divergence, Problem, Reference } from './divergence';
import { checkAnswer, checkDocument, documentLabel } from './graphqlCheck';
import { findOperation, responseFor, type Description } from './openapiDescription';
import type { Exchange } from './recorder';
import { validateValue } from './schemaValidation';

export interface GithubLayout {
  /** The REST API base ("BASE/"). */
  api: URL;
  /** The web pages' base ("BASE/web/github"). */
  web: URL;
}

function parsed(body: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(body) };
  } catch {
    return { ok: false };
  }
}

function apiPath(exchange: Exchange, api: URL): string {
  const base = api.pathname.replace(/\/$/, '');
  return exchange.url.pathname.slice(base.length) || '/';
}

function tie(
  reference: Reference,
  operation: string,
  request: string,
  answer: unknown,
  problems: readonly Problem[],
): Divergence[] {
  return problems.map((problem) => ({ reference, operation, request, answer, ...problem }));
}

/** The operation an exchange was checked as, and what departed from its references. */
export interface Checked {
  operation: string;
  divergences: Divergence[];
}

function checkGraphql(exchange: Exchange, request: string): Checked {
  const body = parsed(exchange.requestBody ?? '');
  const query =
    body.ok && typeof (body.value as { query?: unknown }).query === 'string'
      ? (body.value as { query: string }).query
      : '';
  const operation = documentLabel(query);
  const documentProblems = checkDocument(query);
  if (documentProblems.length > 0) {
    return {
      operation,
      divergences: tie('GitHub GraphQL', operation, request, query, documentProblems),
    };
  }
  const answer = parsed(exchange.body);
  const problems: Problem[] = answer.ok
    ? checkAnswer(query, answer.value)
    : [{ pointer: '', kind: 'type', message: 'the answer is not JSON' }];
  const value = answer.ok ? answer.value : undefined;
  return { operation, divergences: tie('GitHub GraphQL', operation, request, value, problems) };
}

export function checkGithubExchange(
  description: Description,
  layout: GithubLayout,
  exchange: Exchange,
): Checked {
  const path = apiPath(exchange, layout.api);
  const request = `${exchange.method} ${path}${exchange.url.search}`;
  if (path === '/graphql') return checkGraphql(exchange, request);

  const operation = findOperation(description, exchange.method, path);
  if (!operation) {
    const unknown = `${exchange.method} ${path}`;
    return {
      operation: unknown,
      divergences: tie('GitHub OpenAPI', unknown, request, undefined, [
        {
          pointer: '',
          kind: 'unknown-operation',
          message: 'the description has no such operation',
        },
      ]),
    };
  }
  const answer = parsed(exchange.body);
  const value = answer.ok ? answer.value : undefined;
  const checked = (...found: Divergence[][]): Checked => ({
    operation: operation.label,
    divergences: found.flat(),
  });
  const divergences = (problems: Problem[]) =>
    checked(tie('GitHub OpenAPI', operation.label, request, value, problems));

  const response = responseFor(description, operation, exchange.status);
  if (!response.documented) {
    return divergences([
      {
        pointer: '',
        kind: 'unexpected',
        message: `status ${exchange.status} is not documented (${response.statuses.join(', ')} are)`,
      },
    ]);
  }
  if (!response.schema) {
    return exchange.body.trim() === ''
      ? checked()
      : divergences([
          {
            pointer: '',
            kind: 'unexpected',
            message: `a body where status ${exchange.status} has none`,
          },
        ]);
  }
  if (!answer.ok) {
    return divergences([{ pointer: '', kind: 'type', message: 'the answer is not JSON' }]);
  }
  return checked(
    tie('GitHub OpenAPI', operation.label, request, value, validateValue(response.schema, value)),
    tie('GitHub bot URLs', operation.label, request, value, checkBotAccounts(value, layout)),
  );
}
