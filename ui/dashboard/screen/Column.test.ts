// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { item } from '$engine/filters/fixtures/items';
import { resetStores } from '$engine/stores';
import Column from './Column.svelte';

const props = (layout: 'kanban' | 'vertical') => ({
  title: 'Unread' as const,
  icon: 'envelope' as const,
  notifications: [item(), item()],
  placeholder: { icon: 'envelope' as const, text: 'Nothing here.' },
  layout,
});

async function scrollListTo(container: HTMLElement, top: number) {
  const list = container.querySelector<HTMLElement>('.list');
  if (!list) throw new Error('no list');
  list.scrollTop = top;
  await fireEvent.scroll(list);
  return list;
}

describe('Column scroll-to-top', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    resetStores();
  });

  const button = () => screen.queryByRole('button', { name: /Scroll to top/ });

  it('appears 100 ms after scrolling stops past 100 px, and scrolls back up when clicked', async () => {
    const { container } = render(Column, props('kanban'));
    const list = await scrollListTo(container, 150);
    await vi.advanceTimersByTimeAsync(99);
    expect(button()).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(button()).toBeTruthy();

    const scrollTo = vi.spyOn(list, 'scrollTo');
    await fireEvent.click(button() as HTMLElement);
    expect(scrollTo).toHaveBeenCalledWith({ top: 0, behavior: 'smooth' });
    await vi.advanceTimersByTimeAsync(200);
    expect(button()).toBeNull();
  });

  it.each([
    ['kanban, scrolled only 100 px', 'kanban', 100],
    ['vertical', 'vertical', 500],
  ] as const)('stays hidden: %s', async (_, layout, top) => {
    const { container } = render(Column, props(layout));
    await scrollListTo(container, top);
    await vi.advanceTimersByTimeAsync(200);
    expect(button()).toBeNull();
  });
});
