import { describe, expect, it, vi } from 'vitest';
import { parsePosition, runMenuEntry } from './popover';

describe('parsePosition', () => {
  it.each([
    ['top', 'top', 'center'],
    ['bottom', 'bottom', 'center'],
    ['left', 'left', 'center'],
    ['right', 'right', 'center'],
    ['bottom right', 'bottom', 'end'],
    ['top right', 'top', 'end'],
    ['bottom left', 'bottom', 'start'],
    ['left top', 'top', 'start'],
    ['', 'top', 'center'],
  ] as const)('"%s" places the popover %s, aligned %s', (position, side, align) => {
    expect(parsePosition(position)).toEqual({ side, align });
  });
});

describe('runMenuEntry', () => {
  it('runs onClick, flips a toggle before reporting it, and ignores disabled entries', () => {
    const onClick = vi.fn();
    const onToggle = vi.fn();
    const toggle = { text: 'Show bots', active: true, onToggle };
    runMenuEntry({ text: 'Mark all as read', onClick });
    runMenuEntry(toggle);
    runMenuEntry({ text: 'Off', disabled: true, onClick, onToggle });
    expect(onClick).toHaveBeenCalledOnce();
    expect(onToggle).toHaveBeenCalledExactlyOnceWith(false);
    expect(toggle.active).toBe(false);
  });
});
