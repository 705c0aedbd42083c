// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ItemLabel } from '$engine/types';
import LabelList from './LabelList.svelte';

const labels = (count: number): ItemLabel[] =>
  Array.from({ length: count }, (_, i) => ({ name: `label ${i + 1}`, color: 'd73a4a' }));

function shownNames(): string[] {
  return screen.queryAllByRole('listitem').map((item) => item.textContent?.trim() ?? '');
}

describe('LabelList', () => {
  beforeEach(() => {
    // No layout in happy-dom: three labels fill a 20 px line, lines are 8 px apart.
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (
      this: HTMLElement,
    ) {
      const lines = Math.ceil(this.children.length / 3);
      return lines * 20 + Math.max(0, lines - 1) * 8;
    });
  });

  afterEach(() => {
    vi.restoreAllMocks();
  });

  it('drops labels from the end one at a time and counts them in "+N" until it fits', async () => {
    render(LabelList, { labels: labels(8) });
    await tick();
    expect(shownNames()).toEqual(['label 1', 'label 2', 'label 3', 'label 4', 'label 5', '+3']);
  });

  it('shows every label of a list that fits, and nothing for an empty or missing one', async () => {
    const { unmount } = render(LabelList, { labels: labels(6) });
    await tick();
    expect(shownNames()).toHaveLength(6);
    unmount();
    const empty = render(LabelList, { labels: [] });
    expect(empty.container.querySelector('ul')).toBeNull();
    empty.unmount();
    expect(render(LabelList, {}).container.querySelector('ul')).toBeNull();
  });

  it('carries the colours of both themes, and passes over stored labels without a name', async () => {
    const stored = [{ name: 'bug', color: 'd73a4a' }, { color: 'fff' }, { name: 'odd', color: 7 }];
    render(LabelList, { labels: stored as ItemLabel[] });
    await tick();
    expect(shownNames()).toEqual(['bug', 'odd']);
    const [bug, odd] = screen.getAllByRole('listitem');
    const colour = (label: HTMLElement, name: string) => label.style.getPropertyValue(name);
    expect(colour(bug!, '--label-light')).toBe('#8a0000');
    expect(colour(bug!, '--label-dark')).toBe('#ff8696');
    expect(colour(bug!, '--label-dark-background')).toBe('#d73a4a');
    expect(colour(odd!, '--label-light')).toBe('#666');
    expect(colour(odd!, '--label-dark')).toBe('#cecece');
  });
});
