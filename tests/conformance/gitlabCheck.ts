// Holds one recorded GitLab exchange against the object schema gitbeaker types its answer
// with (the return type of the gitbeaker method for that endpoint).
import { childPointer, type Problem } from './divergence';
import type { Checked } from './githubCheck';
import type { Shape } from './gitbeakerShapes';
import type { Exchange } from './recorder';
import { checkShape } from './shapeCheck';

interface GitlabRoute {
  /** Under /api/v4, with ":name" for a path parameter. */
  template: string;
  /** The gitbeaker method whose answer type this is. */
  method: string;
  schema: string;
  list: boolean;
  /** Fields of this schema that GitLab sends only when the query parameter asks for them. */
  onRequest?: { schema: string; parameter: string };
}

export const gitlabRoutes: readonly GitlabRoute[] = [
  { template: '/user', method: 'Users.showCurrentUser', schema: 'ExpandedUserSchema', list: false },
  { template: '/projects/:id', method: 'Projects.show', schema: 'ProjectSchema', list: false },
  {
    template: '/projects/:id/labels',
    method: 'ProjectLabels.all',
    schema: 'LabelSchema',
    list: true,
    // gitbeaker's overloads: with `withCounts: true` the answer is LabelSchema & LabelCountSchema.
    onRequest: { schema: 'LabelCountSchema', parameter: 'with_counts' },
  },
  { template: '/projects/:id/events', method: 'Events.all', schema: 'EventSchema', list: true },
  {
    template: '/projects/:id/issues/:iid',
    method: 'Issues.show',
    schema: 'IssueSchema',
    list: false,
  },
  {
    template: '/projects/:id/merge_requests/:iid',
    method: 'MergeRequests.show',
    schema: 'ExpandedMergeRequestSchema',
    list: false,
  },
  {
    template: '/projects/:id/issues/:iid/notes',
    method: 'IssueNotes.all',
    schema: 'IssueNoteSchema',
    list: true,
  },
  {
    template: '/projects/:id/merge_requests/:iid/notes',
    method: 'MergeRequestNotes.all',
    schema: 'MergeRequestNoteSchema',
    list: true,
  },
];

/** Every schema the routes name, for reading gitbeaker's declarations once. */
export const gitlabSchemaNames = [
  ...new Set(gitlabRoutes.flatMap((route) => [route.schema, route.onRequest?.schema ?? []].flat())),
];

export function gitlabOperation(route: GitlabRoute): string {
  return `GET ${route.template} (${route.method}: ${route.schema}${route.list ? '[]' : ''})`;
}

function findRoute(path: string): GitlabRoute | undefined {
  const wanted = path.split('/').filter(Boolean);
  return gitlabRoutes.find((route) => {
    const parts = route.template.split('/').filter(Boolean);
    return (
      parts.length === wanted.length &&
      parts.every((part, index) => part.startsWith(':') || part === wanted[index])
    );
  });
}

/** Fields GitLab leaves out unless asked: present without the parameter, they are extra. */
function unrequestedFields(
  route: GitlabRoute,
  shapes: ReadonlyMap<string, Shape>,
  exchange: Exchange,
  entries: readonly { value: unknown; at: string }[],
): Problem[] {
  const { onRequest } = route;
  if (!onRequest || exchange.url.searchParams.get(onRequest.parameter) === 'true') return [];
  const shape = shapes.get(onRequest.schema);
  if (shape?.kind !== 'object') return [];
  return entries.flatMap(({ value, at }) =>
    typeof value === 'object' && value !== null
      ? shape.fields
          .filter((field) => field.name in value)
          .map((field) => ({
            pointer: childPointer(at, field.name),
            kind: 'unexpected' as const,
            message: `"${field.name}" (${onRequest.schema}) comes only with ${onRequest.parameter}=true`,
          }))
      : [],
  );
}

export function checkGitlabExchange(
  shapes: ReadonlyMap<string, Shape>,
  exchange: Exchange,
): Checked {
  const path = exchange.url.pathname.replace(/^.*?\/api\/v4/, '');
  const request = `${exchange.method} ${path}${exchange.url.search}`;
  const route = findRoute(path);
  const tie = (operation: string, answer: unknown, problems: readonly Problem[]): Checked => ({
    operation,
    divergences: problems.map((problem) => ({
      reference: 'gitbeaker' as const,
      operation,
      request,
      answer,
      ...problem,
    })),
  });
  if (!route || exchange.method !== 'GET') {
    return tie(`${exchange.method} ${path}`, undefined, [
      {
        pointer: '',
        kind: 'unknown-operation',
        message: 'no gitbeaker schema is listed for this request',
      },
    ]);
  }
  const operation = gitlabOperation(route);
  // Error answers have GitLab's own small bodies, which gitbeaker does not type.
  if (exchange.status !== 200) return tie(operation, undefined, []);
  let value: unknown;
  try {
    value = JSON.parse(exchange.body);
  } catch {
    return tie(operation, undefined, [
      { pointer: '', kind: 'type', message: 'the answer is not JSON' },
    ]);
  }
  const shape = shapes.get(route.schema);
  if (!shape) throw new Error(`gitbeaker schema ${route.schema} was not read`);
  const listShape: Shape = route.list ? { kind: 'array', element: shape } : shape;
  const entries =
    route.list && Array.isArray(value)
      ? value.map((entry, index) => ({ value: entry, at: childPointer('', index) }))
      : [{ value, at: '' }];
  return tie(operation, value, [
    ...checkShape(listShape, value),
    ...unrequestedFields(route, shapes, exchange, entries),
  ]);
}
