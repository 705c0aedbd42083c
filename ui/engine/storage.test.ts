import { get as read } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  storage,
  storageFullMessage,
  storageProblem,
  useStorageBackend,
  writeFailedMessage,
} from './storage';
import {
  memoryBackend,
  secretKeys,
  splitBackend,
  type StorageBackend,
  webStorageBackend,
} from './storageBackend';

describe('storage', () => {
  let texts: ReturnType<typeof memoryBackend>;

  beforeEach(() => {
    texts = memoryBackend();
    useStorageBackend(texts);
  });

  afterEach(() => {
    useStorageBackend(webStorageBackend);
    vi.restoreAllMocks();
  });

  it.each([
    ['never written', undefined, false, null],
    ['empty text', '', false, null],
    ['the text null', 'null', true, null],
    ['text that is not JSON', 'abc', true, 'abc'],
    ['a JSON string', '"tok"', true, 'tok'],
    ['a JSON number', '1700000000000', true, 1700000000000],
    ['a JSON object', '{"theme":"Dark"}', true, { theme: 'Dark' }],
    ['half a JSON object', '{"theme":', true, '{"theme":'],
  ])('reads a key holding %s', (_case, text, expectedHas, expectedValue) => {
    if (text !== undefined) texts.write('k', text);
    expect(storage.has('k')).toBe(expectedHas);
    expect(storage.get('k')).toEqual(expectedValue);
  });

  it('writes JSON text, so strings keep their quotes', () => {
    storage.set('gitlab-url', 'https://git.example.test');
    storage.set('type-filters', [true, false]);
    expect(texts.entries()).toEqual({
      'gitlab-url': '"https://git.example.test"',
      'type-filters': '[true,false]',
    });
    expect(storage.get('type-filters')).toEqual([true, false]);
  });

  it('stores undefined as null rather than the text "undefined"', () => {
    storage.set('k', undefined);
    expect(texts.read('k')).toBe('null');
    expect(storage.get('k')).toBeNull();
  });

  it('removes a key', () => {
    storage.set('k', 1);
    storage.remove('k');
    expect(storage.has('k')).toBe(false);
    expect(storage.get('k')).toBeNull();
  });

  it('never throws towards the caller', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken: StorageBackend = {
      read: () => {
        throw new Error('denied');
      },
      write: () => {
        throw new DOMException('full', 'QuotaExceededError');
      },
      remove: () => {
        throw new Error('denied');
      },
    };
    useStorageBackend(broken);
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;

    expect(storage.get('k')).toBeNull();
    expect(storage.has('k')).toBe(false);
    expect(() => storage.set('k', 1)).not.toThrow();
    expect(() => storage.remove('k')).not.toThrow();
    useStorageBackend(texts);
    expect(() => storage.set('k', cyclic)).not.toThrow();
    expect(texts.read('k')).toBeNull();
    expect(log).toHaveBeenCalled();
  });
});

describe('storage problem', () => {
  afterEach(() => {
    useStorageBackend(webStorageBackend);
    vi.restoreAllMocks();
  });

  /** A backend that takes writes until `failWith` holds an error. */
  function flakyBackend() {
    const texts = memoryBackend();
    const control = { failWith: null as Error | null };
    const backend: StorageBackend = {
      ...texts,
      write: (key, text) => {
        if (control.failWith) throw control.failWith;
        texts.write(key, text);
      },
    };
    useStorageBackend(backend);
    return control;
  }

  it.each([
    ['the storage is full', new DOMException('full', 'QuotaExceededError'), storageFullMessage],
    ['the write is refused', new DOMException('denied', 'SecurityError'), writeFailedMessage],
  ])('tells the user when %s, until that key is written again', (_case, error, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const control = flakyBackend();
    storage.set('settings', { theme: 'Dark' });
    expect(read(storageProblem)).toBeNull();

    control.failWith = error;
    storage.set('watched-persons', []);
    expect(read(storageProblem)).toBe(message);
    storage.get('settings');
    storage.remove('settings');
    expect(read(storageProblem)).toBe(message);

    control.failWith = null;
    // Another key saved does not save the one that failed.
    storage.set('settings', { theme: 'Light' });
    expect(read(storageProblem)).toBe(message);
    storage.set('watched-persons', []);
    expect(read(storageProblem)).toBeNull();
  });
});

describe('web storage backend', () => {
  const holder = globalThis as { localStorage?: unknown };

  afterEach(() => {
    delete holder.localStorage;
  });

  it('uses the page storage found at call time', () => {
    const map = new Map<string, string>();
    holder.localStorage = {
      getItem: (k: string) => map.get(k) ?? null,
      setItem: (k: string, v: string) => map.set(k, v),
      removeItem: (k: string) => map.delete(k),
    };
    webStorageBackend.write('settings', '{}');
    expect(map.get('settings')).toBe('{}');
    expect(webStorageBackend.read('settings')).toBe('{}');
    webStorageBackend.remove('settings');
    expect(webStorageBackend.read('settings')).toBeNull();
  });

  it('reads nothing and writes nowhere while pre-rendering (no page storage)', () => {
    expect(webStorageBackend.read('settings')).toBeNull();
    expect(() => webStorageBackend.write('settings', '{}')).not.toThrow();
  });
});

describe('split backend', () => {
  it('keeps credential keys apart from everything else', () => {
    const secrets = memoryBackend();
    const plain = memoryBackend();
    useStorageBackend(splitBackend(secretKeys, secrets, plain));
    try {
      storage.set('github-access-token', 'gho_x');
      storage.set('gitlab-pat', 'glpat-y');
      storage.set('settings', { theme: 'Dark' });
      expect(Object.keys(secrets.entries()).sort()).toEqual(['github-access-token', 'gitlab-pat']);
      expect(Object.keys(plain.entries())).toEqual(['settings']);
      expect(storage.get('github-access-token')).toBe('gho_x');
      storage.remove('gitlab-pat');
      expect(secrets.read('gitlab-pat')).toBeNull();
    } finally {
      useStorageBackend(webStorageBackend);
    }
  });
});
