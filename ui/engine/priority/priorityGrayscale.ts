/** Greyscale amount (0 to 1) for a priority or rule value: weak values look pale. */
export function priorityGrayscale(value: number): number {
  const amount = value > 0 ? 1 - value / 5 : 1 + value / 5;
  return Math.max(0, amount);
}
