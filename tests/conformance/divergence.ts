// What a check reports: one place where an answer (or a query) departs from its reference.

export type Reference = 'GitHub OpenAPI' | 'GitHub GraphQL' | 'gitbeaker' | 'GitHub bot URLs';

export type DivergenceKind =
  /** A field the reference requires is absent. */
  | 'missing'
  /** A value of another JSON type than the reference's. */
  | 'type'
  /** null where the reference does not allow it. */
  | 'null'
  /** A string that is not of the reference's format (date-time, uri, ...). */
  | 'format'
  /** A value outside the reference's allowed values or bounds. */
  | 'value'
  /** A field, answer body or status the reference does not have. */
  | 'unexpected'
  /** A request the reference does not know. */
  | 'unknown-operation'
  /** A GraphQL document the schema rejects. */
  | 'query';

export interface Divergence {
  reference: Reference;
  /** The operation as the reference names it: "GET /user (users/get-authenticated)". */
  operation: string;
  /** The request that showed it: "GET /repos/acme-labs/rocket-engine/pulls/3". */
  request: string;
  /** JSON Pointer into the answer ("" for the answer itself, "#" prefix for GraphQL documents). */
  pointer: string;
  kind: DivergenceKind;
  message: string;
  /** The whole answer (or document), for exceptions that look at the neighbouring fields. */
  answer?: unknown;
}

/** A problem found inside one value, before it is tied to an operation and request. */
export interface Problem {
  pointer: string;
  kind: DivergenceKind;
  message: string;
}

export function escapePointerSegment(segment: string | number): string {
  return String(segment).replaceAll('~', '~0').replaceAll('/', '~1');
}

export function childPointer(pointer: string, segment: string | number): string {
  return `${pointer}/${escapePointerSegment(segment)}`;
}

/** The pointer with array indices as "*", so that one fault in every entry is told once. */
export function pointerPattern(pointer: string): string {
  return pointer.replace(/\/\d+(?=\/|$)/g, '/*');
}

export function describeValue(value: unknown): string {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'object') return 'an object';
  if (typeof value === 'string') {
    const shown = value.length > 60 ? `${value.slice(0, 57)}...` : value;
    return JSON.stringify(shown);
  }
  return `${typeof value} ${String(value)}`;
}
