import { writable, type Readable } from 'svelte/store';
import { type StorageBackend, webStorageBackend } from './storageBackend';

export const storageFullMessage = 'Notewell could not save your changes: the storage is full.';
export const writeFailedMessage = 'Notewell could not save your changes.';

let backend: StorageBackend = webStorageBackend;
// Keys whose latest write failed: a write of another key that succeeds saves nothing of theirs.
const unsaved = new Map<string, string>();
const problem = writable<string | null>(null);
// Writes put off until later (see `defer`): any access to their key carries them out first.
const deferred = new Map<string, () => unknown>();

/** A value already in JSON, which `set` stores as it is. */
export class JsonText {
  constructor(readonly text: string) {}
}

/** Why a write failed, in words for the user; null once every failed key was written again. */
export const storageProblem: Readable<string | null> = { subscribe: problem.subscribe };

function noteWrite(key: string, failure: string | null): void {
  if (failure === null) unsaved.delete(key);
  else unsaved.set(key, failure);
  problem.set(unsaved.values().next().value ?? null);
}

/** Chooses where values live; called once at start, before anything is read. */
export function useStorageBackend(chosen: StorageBackend): void {
  flush();
  backend = chosen;
  unsaved.clear();
  problem.set(null);
}

function isQuotaExceeded(error: unknown): boolean {
  const name = (error as { name?: unknown } | null)?.name;
  // Firefox names the same failure differently.
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED';
}

function readText(key: string): string | null {
  flush(key);
  try {
    return backend.read(key);
  } catch (error) {
    console.error(`storage: reading "${key}" failed`, error);
    return null;
  }
}

function has(key: string): boolean {
  const text = readText(key);
  return text !== null && text !== '';
}

/** The stored value parsed from JSON; text that is not JSON comes back as it is. */
function get<T = unknown>(key: string): T | null {
  const text = readText(key);
  if (text === null || text === '') return null;
  try {
    return JSON.parse(text) as T;
  } catch {
    return text as T;
  }
}

function set(key: string, value: unknown): void {
  flush(key);
  try {
    // undefined has no JSON text; storing it as null keeps get() and has() consistent.
    backend.write(key, value instanceof JsonText ? value.text : (JSON.stringify(value) ?? 'null'));
    noteWrite(key, null);
  } catch (error) {
    console.error(`storage: writing "${key}" failed`, error);
    noteWrite(key, isQuotaExceeded(error) ? storageFullMessage : writeFailedMessage);
  }
}

function remove(key: string): void {
  flush(key);
  try {
    backend.remove(key);
    noteWrite(key, null);
  } catch (error) {
    console.error(`storage: removing "${key}" failed`, error);
  }
}

/**
 * Keeps `produce` as the value to write to `key` (replacing one kept before) until `flush`,
 * or until the key is next read or written, so that a reader never sees an older value.
 */
function defer(key: string, produce: () => unknown): void {
  deferred.set(key, produce);
}

/** Writes what was deferred: for one key, or for every key. */
function flush(key?: string): void {
  for (const pendingKey of key === undefined ? [...deferred.keys()] : [key]) {
    const produce = deferred.get(pendingKey);
    if (!produce) continue;
    deferred.delete(pendingKey);
    let value: unknown;
    try {
      value = produce();
    } catch (error) {
      console.error(`storage: preparing "${pendingKey}" failed`, error);
      continue;
    }
    set(pendingKey, value);
  }
}

/** The only access to the web view's persistent key-value storage. Nothing here throws. */
export const storage = { get, set, has, remove, defer, flush } as const;
