import { describe, expect, it } from 'vitest';
import { highestFirst } from './stableOrder';

interface Entry {
  name: string;
  value: number;
}

const byValue = (items: readonly Entry[]) =>
  [...items].sort((a, b) => b.value - a.value).map((entry) => entry.name);

// Small deterministic generator, so a failure names a reproducible list.
function numbers(seed: number) {
  let state = seed;
  return (below: number) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return (state >>> 8) % below;
  };
}

describe('highestFirst', () => {
  it('orders like a stable sort, ties and NaN included, across many changed lists', () => {
    const random = numbers(7);
    const order = highestFirst((entry: Entry) => entry.value);
    let list: Entry[] = Array.from({ length: 60 }, (_, index) => ({
      name: `e${index}`,
      value: random(8),
    }));
    for (let round = 0; round < 200; round++) {
      const index = random(list.length);
      const change = random(4);
      list = list.map((entry, at) => {
        if (at !== index) return entry;
        // A replaced object with the same value (a status change), a new value, or NaN.
        if (change === 0) return { ...entry, name: `${entry.name}'` };
        if (change === 1) return { ...entry, value: random(8) };
        if (change === 2) return { ...entry, value: Number.NaN };
        return entry;
      });
      if (change === 3)
        list = random(2) === 0 ? list.slice(1) : [...list, { name: `n${round}`, value: random(8) }];
      expect(order(list).map((entry) => entry.name)).toEqual(byValue(list));
    }
  });

  it('gives the new objects when only their order keys stayed', () => {
    const order = highestFirst((entry: Entry) => entry.value);
    const first = [
      { name: 'low', value: 1 },
      { name: 'high', value: 5 },
    ];
    expect(order(first).map((entry) => entry.name)).toEqual(['high', 'low']);
    const replaced = { name: 'high, read', value: 5 };
    const result = order([first[0]!, replaced]);
    expect(result[0]).toBe(replaced);
    expect(result).toHaveLength(2);
  });
});
