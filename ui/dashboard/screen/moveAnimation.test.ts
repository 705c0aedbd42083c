import { describe, expect, test } from 'vitest';
import { nearView } from './moveAnimation';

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
