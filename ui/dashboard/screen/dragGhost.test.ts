// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { dragGhost } from './dragGhost';

function entryAt(left: number, top: number): HTMLElement {
  const entry = document.createElement('div');
  entry.dataset.entryId = '7';
  entry.innerHTML = '<article data-item-id="7"><h3 id="title-7">Title</h3></article>';
  entry.getBoundingClientRect = () =>
    ({ left, top, width: 300, height: 120, right: left + 300, bottom: top + 120 }) as DOMRect;
  document.body.append(entry);
  return entry;
}

describe('dragGhost', () => {
  afterEach(() => document.body.replaceChildren());

  it('draws a copy at the resting place plus the offset, and follows later offsets', () => {
    // The entry is already shifted by (10, 20) when the drag begins.
    const ghost = dragGhost(entryAt(110, 220), { x: 10, y: 20 });
    const copy = document.querySelector<HTMLElement>('[data-drag-ghost]');
    expect(copy?.style.left).toBe('100px');
    expect(copy?.style.top).toBe('200px');
    expect(copy?.style.width).toBe('300px');
    expect(copy?.style.translate).toBe('10px 20px');

    ghost.moveTo({ x: -40, y: 5 });
    expect(copy?.style.translate).toBe('-40px 5px');
  });

  it('never doubles the item in the page, and leaves nothing behind', () => {
    const ghost = dragGhost(entryAt(0, 0), { x: 0, y: 0 });
    expect(document.querySelectorAll('[data-item-id="7"], [data-entry-id="7"]')).toHaveLength(2);
    expect(document.querySelectorAll('#title-7')).toHaveLength(1);
    expect(document.documentElement.dataset.cardDragging).toBe('');

    ghost.remove();
    expect(document.querySelector('[data-drag-ghost]')).toBeNull();
    expect(document.documentElement.dataset.cardDragging).toBeUndefined();
  });
});
