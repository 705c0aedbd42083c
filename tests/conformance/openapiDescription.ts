// GitHub's REST description (@octokit/openapi, the plain api.github.com file: references
// kept, OpenAPI 3.0): finds the operation of a request and the schema of an answer's status.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { toJsonSchema, type SchemaObject } from './openapiToJsonSchema';

interface ResponseObject {
  $ref?: string;
  content?: Record<string, { schema?: unknown }>;
}

interface OperationObject {
  operationId?: string;
  responses?: Record<string, ResponseObject>;
}

export interface Description {
  paths: Record<string, Record<string, OperationObject>>;
  components: { schemas: Record<string, unknown>; responses: Record<string, ResponseObject> };
}

export interface Operation {
  method: string;
  template: string;
  operationId: string;
  /** "GET /user (users/get-authenticated)" */
  label: string;
  responses: Record<string, ResponseObject>;
}

export function loadDescription(): Description {
  const require = createRequire(import.meta.url);
  const file = require.resolve('@octokit/openapi/generated/api.github.com.json');
  return JSON.parse(readFileSync(file, 'utf8')) as Description;
}

function segments(path: string): string[] {
  return path.split('/').filter((segment) => segment !== '');
}

/**
 * The operation whose path template matches the request path; where several match
 * (`/releases/latest` and `/releases/{release_id}`), the one with more literal segments.
 */
export function findOperation(
  description: Description,
  method: string,
  pathname: string,
): Operation | undefined {
  const wanted = segments(pathname);
  let best: { operation: Operation; literals: number } | undefined;
  for (const [template, item] of Object.entries(description.paths)) {
    const operation = item[method.toLowerCase()];
    if (!operation) continue;
    const parts = segments(template);
    if (parts.length !== wanted.length) continue;
    let literals = 0;
    const matches = parts.every((part, index) => {
      if (/^\{[^}]+\}$/.test(part)) return wanted[index] !== '';
      literals += 1;
      return part === wanted[index];
    });
    if (!matches || (best && best.literals >= literals)) continue;
    const operationId = operation.operationId ?? '?';
    best = {
      literals,
      operation: {
        method: method.toUpperCase(),
        template,
        operationId,
        label: `${method.toUpperCase()} ${template} (${operationId})`,
        responses: operation.responses ?? {},
      },
    };
  }
  return best?.operation;
}

export type ResponseShape =
  | { documented: false; statuses: string[] }
  | { documented: true; schema: SchemaObject | undefined };

const converted = new WeakMap<object, SchemaObject>();

/** What the description says of one status of an operation: its JSON schema, or no body. */
export function responseFor(
  description: Description,
  operation: Operation,
  status: number,
): ResponseShape {
  let response = operation.responses[String(status)] ?? operation.responses.default;
  if (!response) return { documented: false, statuses: Object.keys(operation.responses) };
  if (response.$ref) {
    const name = response.$ref.replace('#/components/responses/', '');
    response = description.components.responses[name] ?? {};
  }
  const schema = response.content?.['application/json']?.schema;
  if (typeof schema !== 'object' || schema === null) return { documented: true, schema: undefined };
  let jsonSchema = converted.get(schema);
  if (!jsonSchema) {
    jsonSchema = toJsonSchema(schema, description.components.schemas);
    converted.set(schema, jsonSchema);
  }
  return { documented: true, schema: jsonSchema };
}
