import { describe, expect, it } from 'vitest';
import { priorityGrayscale } from './priorityGrayscale';

describe('priorityGrayscale', () => {
  it.each([
    [1, 0.8],
    [4, 0.2],
    [5, 0],
    [10, 0],
    [-1, 0.8],
    [-3, 0.4],
    [-5, 0],
    [-8, 0],
  ])('gives %d a greyscale of %d', (value, expected) => {
    expect(priorityGrayscale(value)).toBeCloseTo(expected);
  });
});
