import type { OverlayScrollbars } from 'overlayscrollbars';

type Instance = ReturnType<typeof OverlayScrollbars>;

let loading: Promise<typeof OverlayScrollbars> | undefined;

/** Loads the scrollbar component and its stylesheet once, on first use. */
function loadOverlayScrollbars(): Promise<typeof OverlayScrollbars> {
  loading ??= Promise.all([
    import('overlayscrollbars'),
    import('overlayscrollbars/overlayscrollbars.css'),
  ]).then(([module]) => module.OverlayScrollbars);
  return loading;
}

/**
 * Gives `host` overlay scrollbars over its child `viewport`, which holds the content (so
 * the component never moves rendered nodes): vertical only, hidden as soon as the pointer
 * leaves. Resolves with the instance, or null when `isCancelled()` says the host went away.
 */
export async function attachScrollbars(
  host: HTMLElement,
  viewport: HTMLElement,
  isCancelled: () => boolean,
): Promise<Instance | null> {
  const create = await loadOverlayScrollbars();
  if (isCancelled()) return null;
  return create(
    { target: host, elements: { viewport, padding: false } },
    {
      overflow: { x: 'hidden', y: 'scroll' },
      scrollbars: { autoHide: 'leave', autoHideDelay: 0, theme: 'os-theme-notewell' },
    },
  );
}
