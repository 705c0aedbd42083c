import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { closeOnOutsideClick } from './outsideClick';

const box = { getBoundingClientRect: () => ({ left: 10, right: 110, top: 20, bottom: 70 }) };

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function clickAt(target: EventTarget, clientX: number, clientY: number) {
  target.dispatchEvent(Object.assign(new Event('click'), { clientX, clientY }));
}

test('clicks outside the rectangle close it, from the next turn on', () => {
  const target = new EventTarget();
  const onOutside = vi.fn();
  const stop = closeOnOutsideClick(target as unknown as Window, box, onOutside);

  clickAt(target, 500, 500); // the opening click, still in this turn
  expect(onOutside).not.toHaveBeenCalled();

  vi.runAllTimers();
  clickAt(target, 60, 40); // inside
  clickAt(target, 110, 70); // on the edge
  expect(onOutside).not.toHaveBeenCalled();
  clickAt(target, 5, 40);
  clickAt(target, 60, 71);
  expect(onOutside).toHaveBeenCalledTimes(2);

  stop();
  clickAt(target, 500, 500);
  expect(onOutside).toHaveBeenCalledTimes(2);
});

test('stopped before the next turn, it never listens', () => {
  const target = new EventTarget();
  const onOutside = vi.fn();
  closeOnOutsideClick(target as unknown as Window, box, onOutside)();
  vi.runAllTimers();
  clickAt(target, 500, 500);
  expect(onOutside).not.toHaveBeenCalled();
});
