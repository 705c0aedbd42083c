import { storageKeys } from './storageKeys';

/**
 * Where stored texts live. Operations are synchronous because every reader of `storage`
 * is; a backend over an asynchronous store (the shell's secret store) must be filled
 * before it is chosen and write through in the background.
 */
export interface StorageBackend {
  read(key: string): string | null;
  write(key: string, text: string): void;
  remove(key: string): void;
}

/** The web view's persistent storage; absent while pages are pre-rendered. */
export const webStorageBackend: StorageBackend = {
  read: (key) => webStorage()?.getItem(key) ?? null,
  write: (key, text) => webStorage()?.setItem(key, text),
  remove: (key) => webStorage()?.removeItem(key),
};

function webStorage(): Storage | undefined {
  return (globalThis as { localStorage?: Storage }).localStorage;
}

export function memoryBackend(initial: Record<string, string> = {}): StorageBackend & {
  entries(): Record<string, string>;
} {
  const texts = new Map(Object.entries(initial));
  return {
    read: (key) => texts.get(key) ?? null,
    write: (key, text) => void texts.set(key, text),
    remove: (key) => void texts.delete(key),
    entries: () => Object.fromEntries(texts),
  };
}

/** Keys holding credentials: the ones a secret store would take over. */
export const secretKeys: ReadonlySet<string> = new Set([
  storageKeys.githubAccessToken,
  storageKeys.gitlabAccessToken,
  storageKeys.gitlabRefreshToken,
  storageKeys.gitlabPat,
  storageKeys.githubPats,
]);

/** Sends the given keys to one backend and every other key to another. */
export function splitBackend(
  keys: ReadonlySet<string>,
  forKeys: StorageBackend,
  forOthers: StorageBackend,
): StorageBackend {
  const pick = (key: string) => (keys.has(key) ? forKeys : forOthers);
  return {
    read: (key) => pick(key).read(key),
    write: (key, text) => pick(key).write(key, text),
    remove: (key) => pick(key).remove(key),
  };
}
