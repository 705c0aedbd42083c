// On the desktop, credentials live in the desktop's secret store, reached through the shell;
// everything else stays in web storage. The rest of the UI keeps using `storage` unchanged.
import { invoke, isDesktop } from './bridge';
import { sendWithoutWaiting } from './sendWithoutWaiting';
import { movePatsOutOfSettings, settingsKeys, settingsWithPatsApart } from './settingsPats';
import { useStorageBackend } from './storage';
import { storageKeys } from './storageKeys';
import { secretKeys, splitBackend, type StorageBackend, webStorageBackend } from './storageBackend';

/** Longer than the shell's own bound on the read, which includes an unlock prompt. */
export const secretReadTimeoutMs = 150_000;

type SendSecret = (key: string, text: string | null) => Promise<unknown>;

/**
 * The shell's answer to the start read: its store's credential texts, or null when it has no
 * usable store or the answer is malformed. A value that is not text is left out alone.
 */
export function readSecretsAnswer(answer: unknown): Map<string, string> | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const { available, secrets } = answer as { available?: unknown; secrets?: unknown };
  if (available !== true || typeof secrets !== 'object' || secrets === null) return null;
  const texts = new Map<string, string>();
  for (const [key, value] of Object.entries(secrets)) {
    if (secretKeys.has(key) && typeof value === 'string' && value !== '') texts.set(key, value);
  }
  return texts;
}

export interface SecretStoreBackend extends StorageBackend {
  /** Writes like `write`; settles true once the store has confirmed the text. */
  store(key: string, text: string): Promise<boolean>;
}

/**
 * Where web storage lists the credentials deleted without the store's confirmation. Only key
 * names: the store may still hold their old texts, which must never sign the user in again.
 */
export const unconfirmedDeletesKey = storageKeys.unconfirmedSecretDeletes;

/** The listed keys; anything in the list that names no credential is left out alone. */
export function readUnconfirmedDeletes(web: StorageBackend): Set<string> {
  let listed: unknown;
  try {
    listed = JSON.parse(web.read(unconfirmedDeletesKey) ?? '[]');
  } catch {
    return new Set();
  }
  if (!Array.isArray(listed)) return new Set();
  return new Set(
    listed.filter((key): key is string => typeof key === 'string' && secretKeys.has(key)),
  );
}

function noteUnconfirmedDelete(web: StorageBackend, key: string, unconfirmed: boolean): void {
  // Read afresh each time: every window of the profile shares the list.
  const keys = readUnconfirmedDeletes(web);
  if (keys.has(key) === unconfirmed) return;
  if (unconfirmed) keys.add(key);
  else keys.delete(key);
  if (keys.size === 0) web.remove(unconfirmedDeletesKey);
  else web.write(unconfirmedDeletesKey, JSON.stringify([...keys]));
}

/**
 * Credentials held in memory, read once from the secret store and written through to it in
 * the background. A text the store did not take is kept in `fallback` so it is never lost (the
 * next start moves it); one it confirmed leaves no copy there. A delete is listed in `fallback`
 * until the store confirms it or a later write of that key: a listed key reads as absent
 * whatever the store still holds, and its delete is sent again here.
 */
export function secretStoreBackend(
  initial: ReadonlyMap<string, string>,
  fallback: StorageBackend,
  send: SendSecret,
): SecretStoreBackend {
  const texts = new Map(initial);
  // The last change sent per key: the answer to an older one decides nothing that a newer
  // change has decided since.
  const lastChange = new Map<string, symbol>();
  const startChange = (key: string): (() => boolean) => {
    const change = Symbol(key);
    lastChange.set(key, change);
    return () => lastChange.get(key) === change;
  };
  const noteDelete = (key: string, unconfirmed: boolean) => {
    try {
      noteUnconfirmedDelete(fallback, key, unconfirmed);
    } catch (error) {
      console.error(`storage: could not note the delete of "${key}" in web storage`, error);
    }
  };

  const store = (key: string, text: string): Promise<boolean> => {
    texts.set(key, text);
    const isLast = startChange(key);
    return send(key, text).then(
      () => {
        if (isLast()) {
          fallback.remove(key);
          noteDelete(key, false);
        }
        return true;
      },
      (error: unknown) => {
        console.error(
          `storage: the secret store did not take "${key}"; kept in web storage`,
          error,
        );
        // A later change of the key decides what is kept: this text may have been signed out.
        if (isLast()) fallback.write(key, text);
        return false;
      },
    );
  };
  const deleteInStore = (key: string) => {
    texts.delete(key);
    const isLast = startChange(key);
    // Noted before asking: a store that never answers still leaves the key deleted.
    noteDelete(key, true);
    sendWithoutWaiting(
      send(key, null).then(
        () => {
          if (isLast()) noteDelete(key, false);
        },
        (error: unknown) => {
          console.error(
            `storage: the secret store did not delete "${key}"; retried at next start`,
            error,
          );
          if (isLast()) noteDelete(key, true);
        },
      ),
    );
  };

  for (const key of readUnconfirmedDeletes(fallback)) deleteInStore(key);
  return {
    store,
    read: (key) => texts.get(key) ?? null,
    write: (key, text) => sendWithoutWaiting(store(key, text)),
    remove(key) {
      deleteInStore(key);
      fallback.remove(key);
    },
  };
}

/**
 * Moves the credentials found in `web` to the secret store: each stays in `web` until the store
 * confirms it, and from now on is read from the store's copy. A copy in `web` is the newest
 * (written there only when the store failed), so it replaces what the store had.
 */
export function moveCredentials(web: StorageBackend, store: StorageBackend): void {
  for (const key of secretKeys) {
    const text = web.read(key);
    if (text !== null && text !== '') store.write(key, text);
  }
}

const sendSecret: SendSecret = (key, value) => invoke('store_secret', { key, value });

function readWithin<T>(promise: Promise<T>, ms: number): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no answer within ${ms} ms`)), ms);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error instanceof Error ? error : new Error(String(error)));
      },
    );
  });
}

async function chooseCredentialStorage(): Promise<void> {
  if (!isDesktop()) return;
  let secrets: Map<string, string> | null;
  try {
    secrets = readSecretsAnswer(await readWithin(invoke('read_secrets'), secretReadTimeoutMs));
  } catch (error) {
    console.error('storage: the shell did not read the secret store; using web storage', error);
    return;
  }
  // Without a usable store the shell has said why in its log; web storage keeps everything.
  if (secrets === null) return;
  const store = secretStoreBackend(secrets, webStorageBackend, sendSecret);
  moveCredentials(webStorageBackend, store);
  movePatsOutOfSettings(webStorageBackend, store);
  const settings = settingsWithPatsApart(webStorageBackend, store);
  useStorageBackend(
    splitBackend(settingsKeys, settings, splitBackend(secretKeys, store, webStorageBackend)),
  );
}

let chosen: Promise<void> | undefined;

/**
 * Decides once per document where credentials live; every page load waits for it before
 * anything reads them. In a browser it settles at once and nothing changes.
 */
export function prepareCredentialStorage(): Promise<void> {
  // A failure here leaves web storage in use; it never keeps a page from loading.
  chosen ??= chooseCredentialStorage().catch((error: unknown) => {
    console.error('storage: credentials stay in web storage', error);
  });
  return chosen;
}

/** Tests: the next call decides anew. */
export function forgetCredentialStorage(): void {
  chosen = undefined;
}
