// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { cardElement, cardIdOf, drawnLanes, focusIsLost, isTextEntry } from './cardElements';

const card = (id: string, leaving = false) =>
  `<div ${leaving ? 'inert' : ''}><div data-item-id="${id}"><article data-card>` +
  `<button>Title</button></article></div></div>`;

describe('cards in the page', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('finds the card that stays, not the copy leaving with an animation', () => {
    document.body.innerHTML = card('a-1', true) + card('a-1') + card('b', true);
    const found = cardElement(document, 'a-1');
    expect(found?.closest('[inert]')).toBeNull();
    expect(cardElement(document, 'b')).toBeUndefined();
    expect(drawnLanes(document)).toEqual([['a-1']]);
    expect(cardIdOf(found?.querySelector('button') ?? null)).toBe('a-1');
  });

  it('tells a lost focus from one on a card', () => {
    document.body.innerHTML = card('a') + card('b', true);
    const [kept, leaving] = [...document.querySelectorAll('article')];
    expect(focusIsLost(document.body)).toBe(true);
    expect(focusIsLost(null)).toBe(true);
    expect(focusIsLost(kept ?? null)).toBe(false);
    expect(focusIsLost(leaving ?? null)).toBe(true);
  });

  it.each([
    ['<input>', true],
    ['<input type="search">', true],
    ['<input type="checkbox">', false],
    ['<textarea></textarea>', true],
    ['<select></select>', true],
    ['<div contenteditable="true"></div>', true],
    ['<button></button>', false],
  ])('%s takes typed letters: %s', (markup, typing) => {
    document.body.innerHTML = markup;
    expect(isTextEntry(document.body.firstElementChild)).toBe(typing);
  });
});
