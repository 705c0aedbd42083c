import { describe, expect, test } from 'vitest';
import { nearView, slideDistances } from './moveAnimation';

describe('entries slide only near the visible part of their list', () => {
  const view = { top: 100, bottom: 600 };
  test.each([
    ['inside', { top: 200, bottom: 300 }, true],
    ['just within 300 px above', { top: -250, bottom: -199 }, true],
    ['300 px or more above', { top: -300, bottom: -200 }, false],
    ['just within 300 px below', { top: 899, bottom: 1000 }, true],
    ['300 px or more below', { top: 900, bottom: 1000 }, false],
  ])('%s', (_name, box, near) => {
    expect(nearView(box, view)).toBe(near);
  });
});

describe('which entries slide, and how far', () => {
  const view = { top: 0, bottom: 500 };
  const box = (top: number) => ({ top, bottom: top + 100 });
  test.each([
    ['moved up within the view', box(200), box(80), 120],
    ['moved down within the view', box(80), box(200), -120],
    ['moved from far below into the view', box(2000), box(300), 1700],
    ['moved from the view to far below', box(300), box(2000), -1700],
    ['moved far below the view', box(2000), box(1880), undefined],
    ['in place', box(200), box(200), undefined],
  ])('%s', (_name, before, after, distance) => {
    const slides = slideDistances(new Map([['a', before]]), new Map([['a', after]]), view);
    expect(slides.get('a')).toBe(distance);
  });

  test('an entry without an earlier place does not slide', () => {
    expect(slideDistances(new Map(), new Map([['a', box(0)]]), view).size).toBe(0);
  });
});
