/** Alt, Control, Shift or Meta held during the click. */
export function isModifierClick(event: MouseEvent): boolean {
  return event.altKey || event.ctrlKey || event.shiftKey || event.metaKey;
}

/**
 * Whether a click on a button or link may go on: a disabled one cancels the click (a link
 * does not navigate), a loading one swallows it.
 */
export function clickAllowed(event: MouseEvent, state: { disabled: boolean; loading: boolean }) {
  if (state.disabled || state.loading) {
    event.preventDefault();
    return false;
  }
  return true;
}
