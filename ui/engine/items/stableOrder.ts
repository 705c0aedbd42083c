/**
 * A stable sort by a number taken from each item, highest first, that remembers its last
 * order: a list whose numbers equal the last list's, position by position (a status or text
 * change of one item), is reordered without sorting. Numbers are computed once per item
 * object. The result is what `[...items].sort((a, b) => key(b) - key(a))` gives.
 */
export function highestFirst<T extends object>(
  key: (item: T) => number,
): (items: readonly T[]) => T[] {
  const keys = new WeakMap<T, number>();
  const keyOf = (item: T) => {
    let value = keys.get(item);
    if (value === undefined) {
      value = key(item);
      keys.set(item, value);
    }
    return value;
  };
  let lastKeys: number[] = [];
  let lastOrder: number[] = [];
  return (items) => {
    const next = items.map(keyOf);
    if (!sameNumbers(next, lastKeys)) {
      // The same comparisons as sorting the items themselves, so ties and odd values
      // (NaN) end up where that sort puts them.
      lastOrder = next.map((_, index) => index).sort((a, b) => next[b]! - next[a]!);
      lastKeys = next;
    }
    return lastOrder.map((index) => items[index]!);
  };
}

function sameNumbers(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((value, index) => Object.is(value, b[index]));
}
