import type { ItemLabel } from '$engine/types';

/** Taller than this, a label list drops labels from its end. */
export const labelListMaxHeight = 50;

/** The labels fit to show: stored lists may hold anything. */
export function readableLabels(labels: unknown): ItemLabel[] {
  if (!Array.isArray(labels)) return [];
  return labels
    .filter((label): label is { name: string } => typeof label?.name === 'string')
    .map((label) => {
      const color: unknown = (label as { color?: unknown }).color;
      return { name: label.name, color: typeof color === 'string' ? color : 'auto' };
    });
}

/** The list with its last `hidden` labels dropped, and "+N" in their place when any are. */
export function labelsAfterOverflow(
  labels: readonly ItemLabel[],
  hidden: number,
): { shown: ItemLabel[]; more: ItemLabel | null } {
  const count = Math.min(hidden, labels.length);
  return {
    shown: labels.slice(0, labels.length - count),
    more: count > 0 ? { name: `+${count}`, color: 'auto' } : null,
  };
}
