// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import ScrollAreaHarness from './testing/ScrollAreaHarness.svelte';

const { attachScrollbars, destroy } = vi.hoisted(() => {
  const destroy = vi.fn();
  return { destroy, attachScrollbars: vi.fn(() => Promise.resolve({ destroy })) };
});
vi.mock('./overlayScrollbars', () => ({ attachScrollbars }));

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

  it.each([
    ['the pointer comes over it', (line: HTMLElement) => fireEvent.pointerOver(line)],
    ['focus moves into it', (line: HTMLElement) => fireEvent.focusIn(line)],
    ['its content is scrolled', (line: HTMLElement) => fireEvent.scroll(line.parentElement!)],
  ])('creates the overlay scrollbars only once %s, and only once', async (_, use) => {
    attachScrollbars.mockClear();
    destroy.mockClear();
    const { unmount } = render(ScrollAreaHarness, { scroll: true });
    expect(attachScrollbars).not.toHaveBeenCalled();

    const line = screen.getByText('Line');
    await use(line);
    await fireEvent.wheel(line);
    expect(attachScrollbars).toHaveBeenCalledOnce();

    unmount();
    expect(destroy).toHaveBeenCalledOnce();
  });
});
