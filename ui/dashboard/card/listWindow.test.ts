import { describe, expect, it } from 'vitest';
import { keptWindow, listWindow, offsetOf, placesOf, type ListGeometry } from './listWindow';

// Ten entries of 100 px with 10 px between them: entry i spans [110 i, 110 i + 100).
const ids = Array.from({ length: 10 }, (_, index) => `e${index}`);
const geometry = (heights: [string, number][] = ids.map((id) => [id, 100])): ListGeometry => ({
  ids,
  heights: new Map(heights),
  gap: 10,
  fallbackHeight: 50,
});

describe('listWindow', () => {
  it.each([
    // view, overscan → drawn range and spacers
    ['the top', { top: 0, bottom: 250 }, 0, { start: 0, end: 3, before: 0, after: 760 }],
    ['the middle', { top: 300, bottom: 500 }, 0, { start: 2, end: 5, before: 210, after: 540 }],
    [
      'the middle, widened',
      { top: 300, bottom: 500 },
      120,
      { start: 1, end: 6, before: 100, after: 430 },
    ],
    ['the end', { top: 900, bottom: 1200 }, 0, { start: 8, end: 10, before: 870, after: 0 }],
    ['past the end', { top: 5000, bottom: 5200 }, 0, { start: 9, end: 10, before: 980, after: 0 }],
  ])('at %s draws the overlapping entries', (_, view, overscan, expected) => {
    expect(listWindow(geometry(), view, overscan)).toEqual(expected);
  });

  it('places each drawn entry where it sits with every entry drawn', () => {
    const drawn = listWindow(geometry(), { top: 300, bottom: 500 }, 0);
    // spacer, gap, entries, gap, spacer: the total height is unchanged.
    const entries = drawn.end - drawn.start;
    const total = drawn.before + 10 + entries * 100 + (entries - 1) * 10 + 10 + drawn.after;
    expect(total).toBe(10 * 100 + 9 * 10);
    expect(drawn.before + 10).toBe(offsetOf(geometry(), drawn.start).top);
  });

  it('counts entries never measured at the average measured height', () => {
    const some = geometry([
      ['e0', 80],
      ['e1', 120],
    ]);
    expect(offsetOf(some, 3)).toEqual({ top: 80 + 120 + 100 + 30, bottom: 330 + 100 });
    const none = { ...geometry([]), heights: new Map<string, number>() };
    expect(offsetOf(none, 2)).toEqual({ top: 120, bottom: 170 });
  });

  it('draws nothing for an empty list', () => {
    expect(listWindow({ ...geometry(), ids: [] }, { top: 0, bottom: 500 }, 100)).toEqual({
      start: 0,
      end: 0,
      before: 0,
      after: 0,
    });
  });

  it('places the wanted entries as offsetOf does, leaving out ids the list lacks', () => {
    const some = geometry([
      ['e0', 80],
      ['e3', 120],
    ]);
    const places = placesOf(some, new Set(['e3', 'e7', 'gone']));
    expect(places).toEqual(
      new Map([
        ['e3', offsetOf(some, 3)],
        ['e7', offsetOf(some, 7)],
      ]),
    );
  });
});

describe('keptWindow', () => {
  const named = (prefix: string, count: number) =>
    Array.from({ length: count }, (_, index) => `${prefix}${index}`);
  // e0–e5 were drawn (100 px each, measured); the view shows the first two and a half
  // entries, and listWindow with this overscan would draw six.
  const drawnBefore = named('e', 6);
  const view = { top: 0, bottom: 250 };
  const after = (list: string[]) => ({
    ...geometry(named('e', 10).map((id) => [id, 100])),
    ids: list,
  });

  it.each([
    [
      'the first entry left: the entry coming into reach out of sight waits',
      named('e', 10).slice(1),
      drawnBefore,
      { start: 0, end: 5, before: 0, after: 430 },
    ],
    [
      'an entry came first: the last drawn entry, pushed out of reach, stays',
      ['new', ...named('e', 10)],
      drawnBefore,
      { start: 0, end: 7, before: 0, after: 430 },
    ],
    [
      'the drawn entries went far down the list: only the view is drawn',
      [...named('f', 10), ...named('e', 6)],
      drawnBefore,
      { start: 0, end: 3, before: 0, after: 13 * 110 - 10 },
    ],
    [
      'everything was drawn: no more than the slack past the reach',
      named('e', 20),
      named('e', 20),
      { start: 0, end: 10, before: 0, after: 10 * 110 - 10 },
    ],
  ])('%s', (_, list, drawn, expected) => {
    expect(keptWindow(after(list), view, 300, drawn, 4)).toEqual(expected);
  });

  it('is the full window when nothing drawn is kept out of reach', () => {
    const list = named('e', 10);
    expect(keptWindow(after(list), view, 300, drawnBefore, 4)).toEqual(
      listWindow(after(list), view, 300),
    );
  });
});
