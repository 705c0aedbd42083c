// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import PriorityTag from './PriorityTag.svelte';

describe('PriorityTag', () => {
  it.each([
    [3, 'up', 'arrows-up', 'grayscale(0.4)'],
    [5, 'up', 'arrows-up', 'grayscale(0)'],
    [-1, 'down', 'arrows-down', 'grayscale(0.8)'],
    [0, 'down', 'arrows-down', 'grayscale(1)'],
  ])('value %i points %s with %s, paled by %s', (value, direction, picture, filter) => {
    const { container } = render(PriorityTag, { priority: { label: 'Assigned', value } });
    const tag = screen.getByText('Assigned').parentElement!;
    expect(tag.dataset.priority).toBe(direction);
    expect(tag.style.filter).toBe(filter);
    expect(container.querySelector(`[data-picture="${picture}"]`)).not.toBeNull();
  });
});
