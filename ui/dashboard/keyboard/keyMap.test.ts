import { describe, expect, it } from 'vitest';
import { commandForKey, keyBindings } from './keyMap';

const press = (
  key: string,
  modifiers: Partial<Record<'ctrlKey' | 'metaKey' | 'altKey', boolean>> = {},
) => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...modifiers,
});

describe('key commands', () => {
  it.each([
    ['j', { kind: 'move', move: 'next' }],
    ['ArrowLeft', { kind: 'move', move: 'left' }],
    ['Enter', { kind: 'open' }],
    ['o', { kind: 'open' }],
    ['d', { kind: 'action', action: 'done' }],
    ['p', { kind: 'action', action: 'pinned' }],
    ['m', { kind: 'action', action: 'muted' }],
    ['?', { kind: 'help' }],
    ['J', undefined],
    ['x', undefined],
  ])('%s gives %j', (key, command) => {
    expect(commandForKey(press(key))).toEqual(command);
  });

  it('leaves chords to the screen', () => {
    for (const modifier of ['ctrlKey', 'metaKey', 'altKey'] as const) {
      expect(commandForKey(press('r', { [modifier]: true }))).toBeUndefined();
    }
  });

  it('binds every key once', () => {
    const keys = keyBindings.flatMap((binding) => binding.keys);
    expect(new Set(keys).size).toBe(keys.length);
  });
});
