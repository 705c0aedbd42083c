// Broken answers and documents planted on purpose: each must be reported, at its place, by
// the same checks the conformance run uses, so that a green run means something.
import { beforeAll, describe, expect, test } from 'vitest';
import { discussionQuery, discussionSearchText } from '$engine/github/discussionQuery';
import type { Divergence } from './divergence';
import { judge } from './exceptions';
import { readGitbeakerShapes, type Shape } from './gitbeakerShapes';
import { checkGithubExchange, type GithubLayout } from './githubCheck';
import { checkGitlabExchange, gitlabSchemaNames } from './gitlabCheck';
import { loadDescription, type Description } from './openapiDescription';
import type { Exchange } from './recorder';

const layout: GithubLayout = {
  api: new URL('http://sim.test/'),
  web: new URL('http://sim.test/web/github'),
};

let description: Description;
let shapes: Map<string, Shape>;

beforeAll(() => {
  description = loadDescription();
  shapes = readGitbeakerShapes(gitlabSchemaNames);
});

function exchange(
  method: string,
  path: string,
  status: number,
  answer: unknown,
  sent?: unknown,
): Exchange {
  return {
    method,
    url: new URL(path, layout.api),
    requestBody: sent === undefined ? undefined : JSON.stringify(sent),
    status,
    body: answer === undefined ? '' : JSON.stringify(answer),
  };
}

/** The description's own example answer of an operation: the reference's idea of a good one. */
function example(template: string, method: string, status: string): unknown {
  type Examples = Record<string, { $ref?: string; value?: unknown }>;
  const operation = description.paths[template]?.[method] as {
    responses: Record<string, { content: Record<string, { examples: Examples }> }>;
  };
  const [first] = Object.values(operation.responses[status]!.content['application/json']!.examples);
  const name = first!.$ref!.split('/').pop()!;
  const examples = (description as unknown as { components: { examples: Examples } }).components
    .examples;
  return structuredClone(examples[name]!.value);
}

/** Where and what, in pointer order. */
/** The parts of a notification thread the planted faults touch. */
interface Thread {
  reason?: unknown;
  unread: unknown;
  subject: Record<string, unknown>;
  repository: { full_name: unknown; description: unknown; owner: Record<string, unknown> };
}

const threadsExample = () => example('/notifications', 'get', '200') as Thread[];

const places = (divergences: readonly Divergence[]) =>
  divergences
    .map(({ pointer, kind }) => ({ pointer, kind }))
    .sort((a, b) => a.pointer.localeCompare(b.pointer));

describe('GitHub REST answers against the OpenAPI description', () => {
  const notifications = (answer: unknown, status = 200) =>
    checkGithubExchange(description, layout, exchange('GET', 'notifications', status, answer))
      .divergences;

  test("the description's own example holds", () => {
    expect(notifications(example('/notifications', 'get', '200'))).toEqual([]);
  });

  test('a missing field, a wrong type and a null where none is allowed are each reported', () => {
    const threads = threadsExample();
    delete threads[0]!.reason;
    threads[0]!.unread = 'yes';
    threads[0]!.repository.full_name = null;
    // A nullable field may be null (OpenAPI 3.0 `nullable`).
    threads[0]!.repository.description = null;
    expect(places(notifications(threads))).toEqual([
      { pointer: '/0/reason', kind: 'missing' },
      { pointer: '/0/repository/full_name', kind: 'null' },
      { pointer: '/0/unread', kind: 'type' },
    ]);
  });

  test('an undocumented status and a body where none is documented are reported', () => {
    expect(places(notifications({ message: 'teapot' }, 418))).toEqual([
      { pointer: '', kind: 'unexpected' },
    ]);
    const marked = checkGithubExchange(
      description,
      layout,
      exchange('PATCH', 'notifications/threads/1', 205, { ok: true }),
    ).divergences;
    expect(places(marked)).toEqual([{ pointer: '', kind: 'unexpected' }]);
  });

  test('a bot written as a person is reported: unencoded login, profile and avatar', () => {
    const threads = threadsExample();
    Object.assign(threads[0]!.repository.owner, {
      login: 'builder-bot[bot]',
      type: 'Bot',
      url: 'http://sim.test/users/builder-bot[bot]',
      html_url: 'http://sim.test/web/github/builder-bot[bot]',
      avatar_url: 'http://sim.test/avatars/u/7?v=4',
    });
    const found = notifications(threads).map(({ reference, pointer, kind }) => ({
      reference,
      pointer,
      kind,
    }));
    expect(found).toEqual(
      expect.arrayContaining([
        { reference: 'GitHub OpenAPI', pointer: '/0/repository/owner/url', kind: 'format' },
        { reference: 'GitHub bot URLs', pointer: '/0/repository/owner/html_url', kind: 'value' },
        { reference: 'GitHub bot URLs', pointer: '/0/repository/owner/avatar_url', kind: 'value' },
      ]),
    );
  });

  test('an exception excuses only where its reason holds', () => {
    const threads = threadsExample();
    const issue = threads[0]!;
    const discussion = structuredClone(issue);
    discussion.subject = { ...discussion.subject, type: 'Discussion', url: null };
    issue.subject = { ...issue.subject, type: 'Issue', url: null };
    const verdict = judge(notifications([issue, discussion]));
    expect(places(verdict.excused.map(({ divergence }) => divergence))).toEqual([
      { pointer: '/1/subject/url', kind: 'null' },
    ]);
    expect(places(verdict.unexcused)).toEqual([{ pointer: '/0/subject/url', kind: 'null' }]);
  });
});

describe('GraphQL documents and answers against GitHub schema', () => {
  const query = discussionQuery(
    discussionSearchText('A "quoted"\\ title\n-NOT', 'o/r', '2024-01-02T03:04:05Z'),
  );
  const graphql = (document: string, answer: unknown) =>
    checkGithubExchange(
      description,
      layout,
      exchange('POST', 'graphql', 200, answer, { query: document }),
    ).divergences;
  const answer = (node: Record<string, unknown>) => ({ data: { search: { edges: [{ node }] } } });
  const discussion = {
    viewerSubscription: 'SUBSCRIBED',
    title: 'A title',
    url: 'http://sim.test/web/github/o/r/discussions/1',
    isAnswered: false,
    comments: { edges: [] },
  };

  test("the engine's document for an awkward title holds, and so does a good answer", () => {
    expect(graphql(query, answer(discussion))).toEqual([]);
  });

  test('a document with an unknown field is reported', () => {
    const broken = query.replace('isAnswered', 'isAnsweredd');
    const found = graphql(broken, answer(discussion));
    expect(places(found)).toEqual([{ pointer: '#document', kind: 'query' }]);
    expect(found[0]?.message).toContain('isAnsweredd');
  });

  test('an answer with a null title, a missing field, an unknown enum value and extras is reported', () => {
    const broken: Record<string, unknown> = {
      ...discussion,
      title: null,
      viewerSubscription: 'MAYBE',
      extra: 1,
    };
    delete broken.isAnswered;
    expect(places(graphql(query, answer(broken)))).toEqual([
      { pointer: '/data/search/edges/0/node/extra', kind: 'unexpected' },
      { pointer: '/data/search/edges/0/node/isAnswered', kind: 'missing' },
      { pointer: '/data/search/edges/0/node/title', kind: 'null' },
      { pointer: '/data/search/edges/0/node/viewerSubscription', kind: 'value' },
    ]);
  });
});

describe("GitLab answers against gitbeaker's types", () => {
  const author = {
    id: 1,
    name: 'Dana',
    username: 'dana',
    state: 'active',
    avatar_url: 'http://sim.test/a.png',
    web_url: 'http://sim.test/dana',
  };
  const note = {
    id: 5,
    body: 'Looks good',
    attachment: null,
    author,
    created_at: '2024-01-02T03:04:05.000Z',
    updated_at: '2024-01-02T03:04:05.000Z',
    system: false,
    noteable_id: 9,
    noteable_type: 'Issue',
    noteable_iid: 3,
    project_id: 4,
    resolvable: false,
  };
  const notes = (answer: unknown) =>
    checkGitlabExchange(shapes, exchange('GET', 'api/v4/projects/4/issues/3/notes', 200, answer))
      .divergences;

  test('a good note holds', () => {
    expect(notes([note])).toEqual([]);
  });

  test('a missing field, a wrong type, a null where none is allowed and a wrong literal are reported', () => {
    const broken: Record<string, unknown> = {
      ...note,
      system: 'no',
      body: null,
      noteable_type: 'Epic',
      author: { ...author, id: '1' },
    };
    delete broken.attachment;
    expect(places(notes([broken]))).toEqual([
      { pointer: '/0/attachment', kind: 'missing' },
      { pointer: '/0/author/id', kind: 'type' },
      { pointer: '/0/body', kind: 'null' },
      { pointer: '/0/noteable_type', kind: 'value' },
      { pointer: '/0/system', kind: 'type' },
    ]);
  });

  test('label counts sent without being asked for are reported', () => {
    const label = {
      id: 1,
      name: 'bug',
      description: null,
      description_html: '',
      text_color: '#FFFFFF',
      color: '#dc143c',
      open_issues_count: 0,
      closed_issues_count: 0,
      open_merge_requests_count: 0,
      subscribed: false,
      priority: 1,
      is_project_label: true,
    };
    const labels = (query: string) =>
      checkGitlabExchange(shapes, exchange('GET', `api/v4/projects/4/labels${query}`, 200, [label]))
        .divergences;
    expect(places(labels('?with_counts=true'))).toEqual([]);
    expect(places(labels('?per_page=100')).map(({ pointer }) => pointer)).toEqual([
      '/0/closed_issues_count',
      '/0/open_issues_count',
      '/0/open_merge_requests_count',
    ]);
  });
});
