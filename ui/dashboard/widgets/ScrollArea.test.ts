// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import ScrollAreaHarness from './testing/ScrollAreaHarness.svelte';

describe('ScrollArea', () => {
  it('scrolls the viewport that holds its content', () => {
    const { component } = render(ScrollAreaHarness, { scroll: true });
    const viewport = screen.getByText('Line').closest('.viewport') as HTMLElement;
    const scrollTo = vi.spyOn(viewport, 'scrollTo').mockImplementation(() => {});
    component.scrollTo({ top: 0, behavior: 'smooth' });
    expect(scrollTo).toHaveBeenCalledExactlyOnceWith({ top: 0, behavior: 'smooth' });
  });

  it('renders its content without a container when scrolling is off', () => {
    const { container } = render(ScrollAreaHarness, { scroll: false });
    expect(container.querySelector('.scroll-area')).toBeNull();
    expect(screen.getByText('Line').parentElement).toBe(container);
  });
});
