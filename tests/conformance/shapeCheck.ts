// Checks a JSON value against a gitbeaker Shape: every field the type does not mark optional
// must be there, with a value of a compatible JSON type (literal unions are allowed values).
import { childPointer, describeValue, type Problem } from './divergence';
import type { Shape } from './gitbeakerShapes';

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export function describeShape(shape: Shape): string {
  switch (shape.kind) {
    case 'literal':
      return JSON.stringify(shape.value);
    case 'array':
      return `${describeShape(shape.element)}[]`;
    case 'object':
      return shape.name;
    case 'union':
      return shape.members.map(describeShape).join(' | ');
    default:
      return shape.kind;
  }
}

/** The JSON type a shape stands for, to tell a wrong type from a wrong value. */
function jsonType(shape: Shape): string {
  if (shape.kind === 'literal') return typeof shape.value;
  if (shape.kind === 'object') return 'object';
  return shape.kind;
}

function jsonTypeOf(value: unknown): string {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  return typeof value;
}

function typeProblem(shape: Shape, value: unknown, pointer: string): Problem {
  return {
    pointer,
    kind: value === null ? 'null' : 'type',
    message: `is ${describeValue(value)}, must be ${describeShape(shape)}`,
  };
}

function checkUnion(
  shape: Extract<Shape, { kind: 'union' }>,
  value: unknown,
  pointer: string,
): Problem[] {
  const outcomes = shape.members.map((member) => checkShape(member, value, pointer));
  if (outcomes.some((problems) => problems.length === 0)) return [];
  const sameType = shape.members
    .map((member, index) => ({ member, problems: outcomes[index]! }))
    .filter(({ member }) => jsonType(member) === jsonTypeOf(value));
  if (sameType.length === 0) return [typeProblem(shape, value, pointer)];
  if (sameType.every(({ member }) => member.kind === 'literal')) {
    return [
      { pointer, kind: 'value', message: `${describeValue(value)} is not ${describeShape(shape)}` },
    ];
  }
  return sameType.reduce((best, next) =>
    next.problems.length < best.problems.length ? next : best,
  ).problems;
}

export function checkShape(shape: Shape, value: unknown, pointer = ''): Problem[] {
  switch (shape.kind) {
    case 'any':
      return [];
    case 'string':
    case 'number':
    case 'boolean':
      return typeof value === shape.kind ? [] : [typeProblem(shape, value, pointer)];
    case 'null':
      return value === null ? [] : [typeProblem(shape, value, pointer)];
    case 'literal':
      if (value === shape.value) return [];
      if (typeof value === typeof shape.value) {
        return [
          {
            pointer,
            kind: 'value',
            message: `${describeValue(value)} is not ${describeShape(shape)}`,
          },
        ];
      }
      return [typeProblem(shape, value, pointer)];
    case 'array':
      if (!Array.isArray(value)) return [typeProblem(shape, value, pointer)];
      return value.flatMap((entry, index) =>
        checkShape(shape.element, entry, childPointer(pointer, index)),
      );
    case 'object': {
      if (!isPlainObject(value)) return [typeProblem(shape, value, pointer)];
      return shape.fields.flatMap((field): Problem[] => {
        if (field.optional) return [];
        const at = childPointer(pointer, field.name);
        if (!(field.name in value)) {
          return [
            {
              pointer: at,
              kind: 'missing',
              message: `required field "${field.name}" (${describeShape(field.shape)}) is missing`,
            },
          ];
        }
        return checkShape(field.shape, value[field.name], at);
      });
    }
    case 'union':
      return checkUnion(shape, value, pointer);
  }
}
