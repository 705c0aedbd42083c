// Validates a value against a JSON Schema and tells each fault as a Problem. Where an anyOf
// or oneOf fails, only the branch the value came closest to is told: a value of a branch's
// type is judged by that branch, and a value of none of their types is one type fault.
import { Ajv, type ErrorObject, type ValidateFunction } from 'ajv';
import addFormatsModule from 'ajv-formats';
import { childPointer, describeValue, type DivergenceKind, type Problem } from './divergence';
import type { SchemaObject } from './openapiToJsonSchema';

// ajv-formats is CommonJS: its function is the default export, or that export's `default`.
const addFormats = ((addFormatsModule as { default?: unknown }).default ?? addFormatsModule) as (
  ajv: Ajv,
) => Ajv;

function newAjv(): Ajv {
  // Annotation keywords of the references are not Ajv's to judge.
  const ajv = new Ajv({ allErrors: true, verbose: true, strict: false, logger: false });
  addFormats(ajv);
  return ajv;
}

const ajv = newAjv();
const compiled = new WeakMap<SchemaObject, ValidateFunction>();

function validator(schema: SchemaObject): ValidateFunction {
  let validate = compiled.get(schema);
  if (!validate) {
    validate = ajv.compile(schema);
    compiled.set(schema, validate);
  }
  return validate;
}

const isCombinator = (error: ErrorObject) =>
  (error.keyword === 'anyOf' || error.keyword === 'oneOf') &&
  !(error.params as { passingSchemas?: unknown }).passingSchemas;

function branchOf(error: ErrorObject, prefix: string): number {
  return Number(error.schemaPath.slice(prefix.length).split('/')[0]);
}

/** Replaces each failed anyOf/oneOf by the faults of its closest branch (outermost first). */
function closestBranches(errors: ErrorObject[]): ErrorObject[] {
  let remaining = errors.filter((error) => error.keyword !== 'if');
  const combinators = remaining
    .filter(isCombinator)
    .sort((a, b) => a.schemaPath.length - b.schemaPath.length);
  for (const combinator of combinators) {
    if (!remaining.includes(combinator)) continue;
    const prefix = `${combinator.schemaPath}/`;
    const at = combinator.instancePath;
    // Every entry of an array shares its schema path: the instance path tells them apart.
    const inside = remaining.filter(
      (error) =>
        error.schemaPath.startsWith(prefix) &&
        (error.instancePath === at || error.instancePath.startsWith(`${at}/`)),
    );
    const branches = Array.isArray(combinator.schema) ? combinator.schema.length : 0;
    const typeFault = (branch: number) =>
      inside.find(
        (error) =>
          error.keyword === 'type' &&
          error.instancePath === at &&
          error.schemaPath === `${prefix}${branch}/type`,
      );
    const candidates = [...Array(branches).keys()].filter((branch) => !typeFault(branch));
    remaining = remaining.filter((error) => error !== combinator && !inside.includes(error));
    if (candidates.length === 0) {
      const types = [...Array(branches).keys()].flatMap((branch) => {
        const type = (typeFault(branch)?.params as { type?: unknown } | undefined)?.type;
        return type === undefined ? [] : [String(type)];
      });
      remaining.push({ ...combinator, keyword: 'type', params: { type: types.join(' or ') } });
      continue;
    }
    const count = (branch: number) =>
      inside.filter((error) => branchOf(error, prefix) === branch).length;
    const closest = candidates.reduce((best, branch) =>
      count(branch) < count(best) ? branch : best,
    );
    remaining.push(...inside.filter((error) => branchOf(error, prefix) === closest));
  }
  return remaining;
}

function problemOf(error: ErrorObject): Problem {
  const params = error.params as Record<string, unknown>;
  const at = error.instancePath;
  const shown = describeValue(error.data);
  switch (error.keyword) {
    case 'required':
      return {
        pointer: childPointer(at, String(params.missingProperty)),
        kind: 'missing',
        message: `required property "${String(params.missingProperty)}" is missing`,
      };
    case 'additionalProperties':
      return {
        pointer: childPointer(at, String(params.additionalProperty)),
        kind: 'unexpected',
        message: `property "${String(params.additionalProperty)}" is not allowed by the schema`,
      };
    case 'type': {
      const kind: DivergenceKind = error.data === null ? 'null' : 'type';
      return { pointer: at, kind, message: `is ${shown}, must be ${String(params.type)}` };
    }
    case 'format':
      return { pointer: at, kind: 'format', message: `${shown} is not a ${String(params.format)}` };
    case 'enum':
      return {
        pointer: at,
        kind: 'value',
        message: `${shown} is not one of ${JSON.stringify(params.allowedValues)}`,
      };
    default:
      return { pointer: at, kind: 'value', message: `${shown} ${error.message ?? 'is invalid'}` };
  }
}

export function validateValue(schema: SchemaObject, value: unknown): Problem[] {
  const validate = validator(schema);
  if (validate(value)) return [];
  return closestBranches([...(validate.errors ?? [])]).map(problemOf);
}
