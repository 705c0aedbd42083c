// The page event "refetch": any change that makes the current items wrong asks for them to
// be built anew. It never leaves the page.
export const refetchEvent = 'refetch';

// Outside a browser page (unit tests, pre-rendering) a private target stands in for window.
const fallbackTarget = new EventTarget();

function pageTarget(): EventTarget {
  return typeof window === 'undefined' ? fallbackTarget : window;
}

export function dispatchRefetch(): void {
  pageTarget().dispatchEvent(new Event(refetchEvent));
}

export function listenForRefetch(handler: () => void): () => void {
  const target = pageTarget();
  target.addEventListener(refetchEvent, handler);
  return () => target.removeEventListener(refetchEvent, handler);
}
