import { describe, expect, it } from 'vitest';
import { sidebarShortcut } from './sidebarShortcuts';

const open = { anyModalOpen: false, sidebarHidden: false };
const press = (key: string, held: { ctrlKey?: boolean; metaKey?: boolean }) => ({
  key,
  ctrlKey: held.ctrlKey ?? false,
  metaKey: held.metaKey ?? false,
});

describe('sidebarShortcut', () => {
  it.each([
    ['Control+S', press('s', { ctrlKey: true }), open, 'toggle-sidebar'],
    [
      'Meta+S with a dialog open',
      press('s', { metaKey: true }),
      { ...open, anyModalOpen: true },
      'toggle-sidebar',
    ],
    [
      'Control+S while hidden',
      press('S', { ctrlKey: true }),
      { ...open, sidebarHidden: true },
      'toggle-sidebar',
    ],
    ['Meta+F', press('f', { metaKey: true }), open, 'focus-search'],
    [
      'Control+F with a dialog open',
      press('f', { ctrlKey: true }),
      { ...open, anyModalOpen: true },
      undefined,
    ],
    [
      'Control+F while hidden',
      press('f', { ctrlKey: true }),
      { ...open, sidebarHidden: true },
      undefined,
    ],
    ['a plain s', press('s', {}), open, undefined],
    ['Control+G', press('g', { ctrlKey: true }), open, undefined],
  ])('%s', (_name, event, state, expected) => {
    expect(sidebarShortcut(event, state)).toBe(expected);
  });
});
