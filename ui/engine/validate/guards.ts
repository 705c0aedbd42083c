// Small checks for values read back from storage, which may hold anything: older
// versions, hand edits, or another program's writes.

export type Reader<T> = (value: unknown) => T | undefined;

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export const isString = (value: unknown): value is string => typeof value === 'string';

export const isNonEmptyString = (value: unknown): value is string =>
  typeof value === 'string' && value !== '';

export const isBoolean = (value: unknown): value is boolean => typeof value === 'boolean';

export const isFiniteNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);

/** A guard for exactly the listed values. */
export function isOneOf<T extends string | number>(
  values: readonly T[],
): (value: unknown) => value is T {
  return (value): value is T => (values as readonly unknown[]).includes(value);
}

/** A reader that takes the value when the guard accepts it. */
export function readWhen<T>(guard: (value: unknown) => value is T): Reader<T> {
  return (value) => (guard(value) ? value : undefined);
}

/** The entries of a list that read well; anything but a list reads as empty. */
export function readList<T>(value: unknown, readEntry: Reader<T>): T[] {
  if (!Array.isArray(value)) return [];
  const entries: T[] = [];
  for (const candidate of value) {
    const entry = readEntry(candidate);
    if (entry !== undefined) entries.push(entry);
  }
  return entries;
}

/** The first entry of each key; lists keyed for display must not repeat a key. */
export function uniqueBy<T>(list: readonly T[], keyOf: (entry: T) => unknown): T[] {
  const seen = new Set<unknown>();
  return list.filter((entry) => {
    const key = keyOf(entry);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}
