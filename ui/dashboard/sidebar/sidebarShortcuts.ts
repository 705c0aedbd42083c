export type SidebarShortcut = 'toggle-sidebar' | 'focus-search';

export interface ShortcutKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
}

export interface ShortcutState {
  anyModalOpen: boolean;
  sidebarHidden: boolean;
}

/**
 * Control or Meta with "s" flips the sidebar at any time; with "f" it focuses the search
 * box, unless a dialog is open or the box is out of view.
 */
export function sidebarShortcut(
  event: ShortcutKey,
  state: ShortcutState,
): SidebarShortcut | undefined {
  if (!event.ctrlKey && !event.metaKey) return undefined;
  const key = event.key.toLowerCase();
  if (key === 's') return 'toggle-sidebar';
  if (key === 'f' && !state.anyModalOpen && !state.sidebarHidden) return 'focus-search';
  return undefined;
}
