// @vitest-environment happy-dom
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { ListSlides, type ListPlaces } from './listSlides';

// Entries of 100 px with 10 px between them: the entry at index i sits at 110 i. The view
// shows the first 500 px; entries from 800 px down are more than 300 px away from it.
const list: ListPlaces = {
  places: (ids, wanted) =>
    new Map(
      ids.flatMap((id, index) =>
        wanted.has(id) ? [[id, { top: 110 * index, bottom: 110 * index + 100 }] as const] : [],
      ),
    ),
  view: () => ({ top: 0, bottom: 500 }),
  entryWidth: 320,
  scrolled: 50,
};

const animate = vi.fn();
Object.defineProperty(HTMLElement.prototype, 'animate', { value: animate, configurable: true });

/** The slides started, as entry id → distance in px. */
function slides(): Map<string, number> {
  return new Map(
    animate.mock.contexts.map((element, call) => {
      const [keyframes] = animate.mock.calls[call] as [Keyframe[]];
      const id = (element as HTMLElement).dataset.id ?? '';
      return [id, parseFloat(String(keyframes[0]?.transform).slice(11))];
    }),
  );
}

describe('ListSlides', () => {
  const all = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'];
  let order: string[];
  let column: ListSlides;
  const drawn = new Map<string, { element: HTMLElement; remove: () => void }>();

  function draw(...ids: string[]) {
    for (const id of ids) {
      const element = document.createElement('div');
      element.dataset.id = id;
      drawn.set(id, { element, remove: column.entry(id)(element) });
    }
  }

  function remove(id: string) {
    drawn.get(id)?.remove();
    drawn.delete(id);
  }

  beforeEach(() => {
    animate.mockClear();
    drawn.clear();
    order = all;
    column = new ListSlides(list, () => order);
    draw(...order);
    column.moved();
  });

  test('entries that changed places near the view slide from where they were; far ones jump', () => {
    expect(animate).not.toHaveBeenCalled();
    // Entries are drawn once the order changed, as the page does. "a" moves from the top of
    // the view to the end: it slides. "z" is new.
    order = ['z', ...all.slice(1), 'a'];
    draw('z');
    column.moved();
    expect(slides()).toEqual(new Map([['a', -1320]]));

    // "z" goes and the others move up one place. "c" is drawn afresh with the change: it has
    // no earlier place. "i" ends near the view (880 → 770); "j" to "a" stay far: they jump.
    animate.mockClear();
    order = [...all.slice(1), 'a'];
    remove('z');
    remove('c');
    draw('c');
    column.moved();
    expect(slides()).toEqual(new Map(['b', 'd', 'e', 'f', 'g', 'h', 'i'].map((id) => [id, 110])));
  });

  test('nothing slides while the order stays the same', () => {
    draw('m');
    column.moved();
    expect(animate).not.toHaveBeenCalled();
  });

  test('a leaving entry is taken out of the flow at its place; coming back puts it in again', () => {
    const leaving = drawn.get('c')?.element;
    if (!leaving) throw new Error('drawn');
    column.leave(leaving, 'c');
    expect(leaving.style.position).toBe('absolute');
    expect(leaving.style.width).toBe('320px');
    // 220 px down the list, which has scrolled by 50.
    expect(leaving.style.transform).toBe('translateY(170px)');

    // No longer one of the list's entries: the others slide past it, it stays.
    order = ['a', 'b', 'd', 'c'];
    column.moved();
    expect(slides().has('c')).toBe(false);
    expect(slides().get('d')).toBe(110);

    column.enter(leaving, 'c');
    expect(leaving.style.position).toBe('');
    expect(leaving.style.transform).toBe('');
  });
});
