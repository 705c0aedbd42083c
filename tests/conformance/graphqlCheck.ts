// GitHub's GraphQL schema (@octokit/graphql-schema): the documents the app sends must pass
// its validate(), and the simulator's answer must be what the schema promises for the
// document: every selected field there, nothing else, non-null fields never null, scalars
// and enums of their types.
import { schema as schemaFiles, validate } from '@octokit/graphql-schema';
import {
  buildClientSchema,
  isAbstractType,
  isEnumType,
  isListType,
  isNonNullType,
  isObjectType,
  isScalarType,
  parse,
  type FieldNode,
  type FragmentDefinitionNode,
  type GraphQLCompositeType,
  type GraphQLOutputType,
  type GraphQLSchema,
  type IntrospectionQuery,
  type SelectionSetNode,
} from 'graphql';
import { childPointer, describeValue, type Problem } from './divergence';

let builtSchema: GraphQLSchema | undefined;

export function githubSchema(): GraphQLSchema {
  builtSchema ??= buildClientSchema(schemaFiles.json as unknown as IntrospectionQuery);
  return builtSchema;
}

/** The schema's verdict on a document; a syntax error is one problem too. */
export function checkDocument(query: string): Problem[] {
  try {
    parse(query);
  } catch (error) {
    return [{ pointer: '#document', kind: 'query', message: String((error as Error).message) }];
  }
  return validate(query).map((error) => {
    const where = error.locations?.[0];
    return {
      pointer: where ? `#document:${where.line}:${where.column}` : '#document',
      kind: 'query',
      message: error.message,
    };
  });
}

/** The root fields a document asks for, to name its operation in the report. */
export function documentLabel(query: string): string {
  try {
    const document = parse(query);
    const fields = document.definitions.flatMap((definition) =>
      definition.kind === 'OperationDefinition'
        ? definition.selectionSet.selections.flatMap((selection) =>
            selection.kind === 'Field' ? [selection.name.value] : [],
          )
        : [],
    );
    return `POST /graphql (query { ${fields.join(' ')} })`;
  } catch {
    return 'POST /graphql (unparsable document)';
  }
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

// ISO 8601 as GitHub writes DateTime: date, time, optional fraction, zone.
const dateTime = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$/;

function scalarFault(name: string, value: unknown): string | undefined {
  switch (name) {
    case 'Int':
      return Number.isInteger(value) ? undefined : 'must be an Int';
    case 'Float':
      return typeof value === 'number' ? undefined : 'must be a Float';
    case 'Boolean':
      return typeof value === 'boolean' ? undefined : 'must be a Boolean';
    case 'DateTime':
      return typeof value === 'string' && dateTime.test(value)
        ? undefined
        : 'must be an ISO-8601 DateTime';
    default:
      // String, ID and GitHub's string-coded scalars (URI, HTML, GitObjectID, ...).
      return typeof value === 'string' ? undefined : `must be a ${name} (a string)`;
  }
}

class AnswerWalk {
  readonly problems: Problem[] = [];

  constructor(
    private readonly schema: GraphQLSchema,
    private readonly fragments: ReadonlyMap<string, FragmentDefinitionNode>,
  ) {}

  value(
    type: GraphQLOutputType,
    selection: SelectionSetNode | undefined,
    value: unknown,
    at: string,
  ) {
    if (isNonNullType(type)) {
      if (value === null || value === undefined) {
        this.problems.push({
          pointer: at,
          kind: 'null',
          message: `is null, the schema's ${String(type)} never is`,
        });
        return;
      }
      this.value(type.ofType, selection, value, at);
      return;
    }
    if (value === null) return;
    if (isListType(type)) {
      if (!Array.isArray(value)) {
        this.problems.push({
          pointer: at,
          kind: 'type',
          message: `is ${describeValue(value)}, must be a list`,
        });
        return;
      }
      value.forEach((entry, index) =>
        this.value(type.ofType, selection, entry, childPointer(at, index)),
      );
      return;
    }
    if (isScalarType(type)) {
      const fault = scalarFault(type.name, value);
      if (fault)
        this.problems.push({
          pointer: at,
          kind: 'type',
          message: `is ${describeValue(value)}, ${fault}`,
        });
      return;
    }
    if (isEnumType(type)) {
      const names = type.getValues().map((entry) => entry.name);
      if (typeof value !== 'string' || !names.includes(value)) {
        this.problems.push({
          pointer: at,
          kind: 'value',
          message: `${describeValue(value)} is not a ${type.name} (${names.join(', ')})`,
        });
      }
      return;
    }
    if (!isRecord(value)) {
      this.problems.push({
        pointer: at,
        kind: 'type',
        message: `is ${describeValue(value)}, must be a ${type.name} object`,
      });
      return;
    }
    if (selection) this.object(type, selection, value, at);
  }

  /** The concrete type of an object answer: its __typename, else the declared type. */
  private runtimeType(declared: GraphQLCompositeType, value: Record<string, unknown>) {
    if (typeof value.__typename === 'string') {
      const named = this.schema.getType(value.__typename);
      if (isObjectType(named)) return named;
    }
    return isObjectType(declared) ? declared : undefined;
  }

  /** Whether a fragment on `condition` applies to this answer. */
  private applies(
    condition: string,
    declared: GraphQLCompositeType,
    value: Record<string, unknown>,
    fragment: SelectionSetNode,
  ): boolean {
    const target = this.schema.getType(condition);
    const runtime = this.runtimeType(declared, value);
    if (runtime && target) {
      return (
        target === runtime || (isAbstractType(target) && this.schema.isSubType(target, runtime))
      );
    }
    // No __typename under an abstract type: the fragment applied when any of its fields came.
    return fragment.selections.some(
      (node) => node.kind === 'Field' && (node.alias?.value ?? node.name.value) in value,
    );
  }

  /** Selected fields by response key, fragments that apply included. */
  private collect(
    type: GraphQLCompositeType,
    selection: SelectionSetNode,
    value: Record<string, unknown>,
    fields: Map<string, { node: FieldNode; parent: GraphQLCompositeType }>,
  ) {
    for (const node of selection.selections) {
      if (node.kind === 'Field') {
        fields.set(node.alias?.value ?? node.name.value, { node, parent: type });
        continue;
      }
      const fragment = node.kind === 'FragmentSpread' ? this.fragments.get(node.name.value) : node;
      if (!fragment) continue;
      const condition = fragment.typeCondition?.name.value ?? type.name;
      if (!this.applies(condition, type, value, fragment.selectionSet)) continue;
      const narrowed = this.schema.getType(condition) as GraphQLCompositeType;
      this.collect(narrowed, fragment.selectionSet, value, fields);
    }
  }

  private object(
    type: GraphQLCompositeType,
    selection: SelectionSetNode,
    value: Record<string, unknown>,
    at: string,
  ) {
    const fields = new Map<string, { node: FieldNode; parent: GraphQLCompositeType }>();
    this.collect(type, selection, value, fields);
    for (const [key, { node, parent }] of fields) {
      const here = childPointer(at, key);
      if (!(key in value)) {
        this.problems.push({
          pointer: here,
          kind: 'missing',
          message: `selected field "${key}" is missing`,
        });
        continue;
      }
      if (node.name.value === '__typename') {
        const runtime = this.schema.getType(String(value[key]));
        const fits =
          isObjectType(runtime) &&
          (runtime === parent ||
            (isAbstractType(parent) && this.schema.isSubType(parent, runtime)));
        if (!fits)
          this.problems.push({
            pointer: here,
            kind: 'value',
            message: `${describeValue(value[key])} is not a type of ${parent.name}`,
          });
        continue;
      }
      const definition = 'getFields' in parent ? parent.getFields()[node.name.value] : undefined;
      if (!definition) continue; // validate() reports unknown fields of the document
      this.value(definition.type, node.selectionSet, value[key], here);
    }
    for (const key of Object.keys(value)) {
      if (!fields.has(key)) {
        this.problems.push({
          pointer: childPointer(at, key),
          kind: 'unexpected',
          message: `field "${key}" was not selected`,
        });
      }
    }
  }
}

/** The answer to a document the schema accepts, against what the schema promises. */
export function checkAnswer(query: string, answer: unknown): Problem[] {
  const schema = githubSchema();
  const document = parse(query);
  const operation = document.definitions.find(
    (definition) => definition.kind === 'OperationDefinition',
  );
  const queryType = schema.getQueryType();
  if (!operation || operation.kind !== 'OperationDefinition' || !queryType) return [];
  if (!isRecord(answer)) {
    return [
      {
        pointer: '',
        kind: 'type',
        message: `is ${describeValue(answer)}, must be an object with "data"`,
      },
    ];
  }
  const problems: Problem[] = [];
  if (answer.errors !== undefined) {
    problems.push({
      pointer: '/errors',
      kind: 'unexpected',
      message: `errors for a document the schema accepts: ${JSON.stringify(answer.errors).slice(0, 200)}`,
    });
  }
  for (const key of Object.keys(answer)) {
    if (!['data', 'errors', 'extensions'].includes(key)) {
      problems.push({
        pointer: childPointer('', key),
        kind: 'unexpected',
        message: `"${key}" is not a GraphQL answer member`,
      });
    }
  }
  const fragments = new Map(
    document.definitions.flatMap((definition) =>
      definition.kind === 'FragmentDefinition'
        ? [[definition.name.value, definition] as const]
        : [],
    ),
  );
  const walk = new AnswerWalk(schema, fragments);
  if (!('data' in answer) || answer.data === null) {
    if (answer.errors === undefined)
      problems.push({ pointer: '/data', kind: 'null', message: 'no data and no errors' });
  } else {
    walk.value(queryType, operation.selectionSet, answer.data, '/data');
  }
  return [...problems, ...walk.problems];
}
