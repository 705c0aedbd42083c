// The settings record carries the GitHub personal access tokens in its `pats` list. Where a
// secret store keeps the credentials, that list is kept there under its own key and the
// settings in web storage hold an empty one; readers of the settings see the whole record.
import type { SecretStoreBackend } from './credentialStorage';
import { sendWithoutWaiting } from './sendWithoutWaiting';
import type { StorageBackend } from './storageBackend';
import { storageKeys } from './storageKeys';

export const settingsKeys: ReadonlySet<string> = new Set([storageKeys.settings]);

type Record = { [field: string]: unknown };

function parseRecord(text: string | null): Record | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Record)
      : null;
  } catch {
    return null;
  }
}

const hasPats = (record: Record | null): record is Record & { pats: unknown[] } =>
  Array.isArray(record?.pats) && record.pats.length > 0;

/** The settings key with its tokens in `secrets`; anything that is not a record passes as is. */
export function settingsWithPatsApart(
  web: StorageBackend,
  secrets: StorageBackend,
): StorageBackend {
  return {
    read(key) {
      const text = web.read(key);
      const record = parseRecord(text);
      // Tokens still in web storage are the newest: they wait there for the store's answer.
      if (record === null || hasPats(record)) return text;
      const pats = secrets.read(storageKeys.githubPats);
      if (pats === null) return text;
      try {
        return JSON.stringify({ ...record, pats: JSON.parse(pats) as unknown });
      } catch {
        return text;
      }
    },
    write(key, text) {
      const record = parseRecord(text);
      if (record === null || !('pats' in record)) return web.write(key, text);
      if (hasPats(record)) secrets.write(storageKeys.githubPats, JSON.stringify(record.pats));
      else secrets.remove(storageKeys.githubPats);
      web.write(key, JSON.stringify({ ...record, pats: [] }));
    },
    remove(key) {
      secrets.remove(storageKeys.githubPats);
      web.remove(key);
    },
  };
}

/**
 * Moves the tokens of settings an earlier version wrote to the secret store; they leave web
 * storage once the store confirms them, unless the settings changed meanwhile.
 */
export function movePatsOutOfSettings(web: StorageBackend, secrets: SecretStoreBackend): void {
  const found = parseRecord(web.read(storageKeys.settings));
  if (!hasPats(found)) return;
  const moved = JSON.stringify(found.pats);
  sendWithoutWaiting(async () => {
    const stored = await secrets.store(storageKeys.githubPats, moved);
    const now = parseRecord(web.read(storageKeys.settings));
    if (stored && hasPats(now) && JSON.stringify(now.pats) === moved) {
      web.write(storageKeys.settings, JSON.stringify({ ...now, pats: [] }));
    }
  });
}
