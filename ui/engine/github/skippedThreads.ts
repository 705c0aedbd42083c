/**
 * Threads whose issue or pull request showed nothing new, with the updated_at they had then.
 * The sync loop does not rebuild such a thread until its updated_at changes; the map lives as
 * long as the page.
 */
export const skippedThreads = new Map<string, string>();
