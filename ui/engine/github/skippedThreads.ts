/**
 * Threads whose issue or pull request once showed nothing new. The sync loop no longer
 * rebuilds them; the set lives as long as the page and is never emptied.
 */
export const skippedThreads = new Set<string>();
