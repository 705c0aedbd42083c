import type { SchemePreference } from '$engine/theme';

/**
 * The landing page ignores the stored theme setting: whatever the pre-paint step chose stays
 * until the OS colour-scheme preference changes, and from then on follows it. Returns the
 * function that stops following.
 */
export function followSystemScheme(
  root: { setAttribute(name: string, value: string): void },
  systemScheme: SchemePreference,
): () => void {
  const onChange = (event: { matches: boolean }) =>
    root.setAttribute('data-theme', event.matches ? 'dark' : 'light');
  systemScheme.addEventListener('change', onChange);
  return () => systemScheme.removeEventListener('change', onChange);
}
