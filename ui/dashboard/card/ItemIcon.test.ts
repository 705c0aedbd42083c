// @vitest-environment happy-dom
import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import ItemIcon from './ItemIcon.svelte';

describe('ItemIcon', () => {
  it('draws a known name in its colour and an unknown one in the text colour', () => {
    const merged = render(ItemIcon, { name: 'merged-pr' }).container;
    expect(merged.querySelector('[data-picture="merge"]')).not.toBeNull();
    expect(merged.querySelector<HTMLElement>('[data-icon]')!.style.color).toBe('#9C73EF');
    const unknown = render(ItemIcon, { name: 'mystery' }).container;
    expect(unknown.querySelector('[data-picture="alert-circle"]')).not.toBeNull();
    expect(unknown.querySelector<HTMLElement>('[data-icon]')!.style.color).toBe('');
  });
});
