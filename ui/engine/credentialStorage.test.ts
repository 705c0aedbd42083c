import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  forgetCredentialStorage,
  prepareCredentialStorage,
  readSecretsAnswer,
  readUnconfirmedDeletes,
  secretReadTimeoutMs,
  unconfirmedDeletesKey,
} from './credentialStorage';
import { storage, useStorageBackend } from './storage';
import { memoryBackend, webStorageBackend } from './storageBackend';
import { installFakeBridge } from './testing/fakeBridge';

/** The page's web storage as a plain map, so a test sees exactly what is left in it. */
function installWebStorage(initial: Record<string, string>): Map<string, string> {
  const texts = new Map(Object.entries(initial));
  (globalThis as { localStorage?: unknown }).localStorage = {
    getItem: (key: string) => texts.get(key) ?? null,
    setItem: (key: string, text: string) => void texts.set(key, text),
    removeItem: (key: string) => void texts.delete(key),
  };
  return texts;
}

/** A shell whose secret store answers each write as the test says, in order. */
function installShell(readAnswer: unknown, storeFails: (key: string) => boolean = () => false) {
  // The keyring behind the shell, holding what the start read reports.
  const secrets = (readAnswer as { secrets?: Record<string, string> } | null)?.secrets ?? {};
  const store = new Map(Object.entries(secrets));
  const shell = installFakeBridge({
    commands: {
      read_secrets: () => readAnswer,
      store_secret: (args) => {
        const { key, value } = args as { key: string; value: string | null };
        if (storeFails(key)) throw new Error('the keyring is locked');
        if (value === null) store.delete(key);
        else store.set(key, value);
        return null;
      },
    },
  });
  const writes = () =>
    shell.invoked.filter(({ name }) => name === 'store_secret').map(({ args }) => args);
  return { store, shell, writes };
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

type Answer = 'ok' | 'refuse' | 'none';

/**
 * A shell over `keyring`, which outlives it as a real keyring outlives the app; its store
 * answers each change with the next of `answers`, then with 'ok'. 'none' never answers.
 */
function installKeyringShell(keyring: Map<string, string>, answers: Answer[] = []) {
  const queue = [...answers];
  installFakeBridge({
    commands: {
      read_secrets: () => ({ available: true, secrets: Object.fromEntries(keyring) }),
      store_secret: (args) => {
        const { key, value } = args as { key: string; value: string | null };
        const answer = queue.shift() ?? 'ok';
        if (answer === 'none') return new Promise(() => {});
        if (answer === 'refuse') throw new Error('the keyring refused');
        if (value === null) keyring.delete(key);
        else keyring.set(key, value);
        return null;
      },
    },
  });
}

describe('reading the shell answer', () => {
  it.each([
    ['no store', { available: false, secrets: {} }, null],
    ['not a record', 'yes', null],
    ['secrets missing', { available: true }, null],
    ['available as text', { available: 'true', secrets: {} }, null],
    [
      'a value that is not text, and a key that is no credential',
      {
        available: true,
        secrets: { 'gitlab-pat': 7, 'github-access-token': '"t"', settings: '{}' },
      },
      { 'github-access-token': '"t"' },
    ],
  ])('%s', (_case, answer, expected) => {
    const texts = readSecretsAnswer(answer);
    expect(texts === null ? null : Object.fromEntries(texts)).toEqual(expected);
  });
});

describe('the list of unconfirmed deletes', () => {
  it.each([
    ['absent', null, []],
    ['not JSON', '[gitlab-pat', []],
    ['not a list', '{"gitlab-pat":true}', []],
    ['with values that name no credential', '[7,"settings","gitlab-pat",null]', ['gitlab-pat']],
  ])('read when %s', (_case, text, expected) => {
    const web = memoryBackend(text === null ? {} : { [unconfirmedDeletesKey]: text });
    expect([...readUnconfirmedDeletes(web)]).toEqual(expected);
  });
});

describe('credentials on the desktop', () => {
  beforeEach(() => {
    forgetCredentialStorage();
    useStorageBackend(webStorageBackend);
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  afterEach(() => {
    useStorageBackend(webStorageBackend);
    delete (globalThis as { __NOTEWELL__?: unknown }).__NOTEWELL__;
    delete (globalThis as { localStorage?: unknown }).localStorage;
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it('moves credentials from web storage into the store and drops them only once confirmed', async () => {
    const web = installWebStorage({
      'github-access-token': '"gho_web"',
      'gitlab-refresh-token': '"refresh"',
      settings: '{"theme":"Dark"}',
    });
    const { store } = installShell({
      available: true,
      secrets: { 'github-access-token': '"gho_older"', 'gitlab-pat': '"glpat"' },
    });

    await prepareCredentialStorage();
    // Read from the store's copy at once; the web copy stays until the store answers.
    expect(storage.get('github-access-token')).toBe('gho_web');
    expect(storage.get('gitlab-pat')).toBe('glpat');
    expect(storage.get('settings')).toEqual({ theme: 'Dark' });

    await settled();
    expect(Object.fromEntries(store)).toEqual({
      'github-access-token': '"gho_web"',
      'gitlab-refresh-token': '"refresh"',
      'gitlab-pat': '"glpat"',
    });
    expect(Object.fromEntries(web)).toEqual({ settings: '{"theme":"Dark"}' });

    // A sign-in afterwards goes to the store only; a sign-out deletes it there.
    storage.set('gitlab-access-token', 'gla');
    storage.remove('gitlab-pat');
    await settled();
    expect(store.get('gitlab-access-token')).toBe('"gla"');
    expect(store.has('gitlab-pat')).toBe(false);
    expect(storage.get('gitlab-pat')).toBeNull();
    expect([...web.keys()]).toEqual(['settings']);
  });

  it('keeps a credential in web storage when the store refuses it, and moves it on a later start', async () => {
    let locked = true;
    const web = installWebStorage({ 'github-access-token': '"gho_web"' });
    const shell = installShell({ available: true, secrets: {} }, () => locked);

    await prepareCredentialStorage();
    storage.set('gitlab-access-token', 'signed-in-while-locked');
    await settled();
    expect(Object.fromEntries(web)).toEqual({
      'github-access-token': '"gho_web"',
      'gitlab-access-token': '"signed-in-while-locked"',
    });
    expect(storage.get('gitlab-access-token')).toBe('signed-in-while-locked');
    expect(shell.store.size).toBe(0);

    // The next document, the store unlocked: both arrive and leave web storage.
    locked = false;
    forgetCredentialStorage();
    await prepareCredentialStorage();
    await settled();
    expect(Object.fromEntries(shell.store)).toEqual({
      'github-access-token': '"gho_web"',
      'gitlab-access-token': '"signed-in-while-locked"',
    });
    expect(web.size).toBe(0);
  });

  it('a refused write followed by a confirmed one of the same key leaves no web copy', async () => {
    let refuse = true;
    const web = installWebStorage({});
    installShell({ available: true, secrets: {} }, () => {
      const answer = refuse;
      refuse = false;
      return answer;
    });
    await prepareCredentialStorage();
    storage.set('gitlab-access-token', 'first');
    storage.set('gitlab-access-token', 'second');
    await settled();
    expect(web.size).toBe(0);
    expect(storage.get('gitlab-access-token')).toBe('second');
  });

  it.each([
    ['has no store', () => ({ available: false, secrets: {} })],
    [
      'fails the read',
      () => {
        throw new Error('no Secret Service');
      },
    ],
  ])('stays on web storage when the shell %s', async (_case, read) => {
    const web = installWebStorage({ 'github-access-token': '"gho_web"' });
    const shell = installFakeBridge({ commands: { read_secrets: read } });

    await prepareCredentialStorage();
    storage.set('gitlab-access-token', 'gla');
    expect(storage.get('github-access-token')).toBe('gho_web');
    expect(web.get('gitlab-access-token')).toBe('"gla"');
    expect(shell.invoked.map(({ name }) => name)).toEqual(['read_secrets']);
  });

  it('loads the page on web storage when web storage cannot be read', async () => {
    installShell({ available: true, secrets: { 'gitlab-pat': '"glpat"' } });
    (globalThis as { localStorage?: unknown }).localStorage = {
      getItem: () => {
        throw new Error('SecurityError');
      },
    };
    await expect(prepareCredentialStorage()).resolves.toBeUndefined();
  });

  it('gives up on a shell that never answers the read', async () => {
    vi.useFakeTimers();
    const web = installWebStorage({});
    installFakeBridge({ commands: { read_secrets: () => new Promise(() => {}) } });
    const prepared = prepareCredentialStorage();
    await vi.advanceTimersByTimeAsync(secretReadTimeoutMs);
    await prepared;
    storage.set('gitlab-access-token', 'gla');
    expect(web.get('gitlab-access-token')).toBe('"gla"');
  });

  it('in a browser asks nothing and reads web storage once per document', async () => {
    const web = installWebStorage({ 'github-access-token': '"gho_web"' });
    await prepareCredentialStorage();
    expect(storage.get('github-access-token')).toBe('gho_web');
    expect(web.get('github-access-token')).toBe('"gho_web"');

    // On the desktop the shell is asked once, however many loads wait for it.
    forgetCredentialStorage();
    const { shell } = installShell({ available: true, secrets: {} });
    await Promise.all([prepareCredentialStorage(), prepareCredentialStorage()]);
    await prepareCredentialStorage();
    expect(shell.invoked.filter(({ name }) => name === 'read_secrets')).toHaveLength(1);
  });

  it('never writes a credential into the console', async () => {
    installWebStorage({});
    installShell({ available: true, secrets: {} }, () => true);
    await prepareCredentialStorage();
    storage.set('github-access-token', 'gho_secret_value');
    storage.remove('github-access-token');
    await settled();
    const logged = JSON.stringify(vi.mocked(console.error).mock.calls.map((call) => String(call)));
    expect(logged).toContain('github-access-token');
    expect(logged).not.toContain('gho_secret_value');
  });

  describe('GitHub personal access tokens in the settings', () => {
    const pats = [{ owner: 'acme', token: 'ghp_acme' }];

    it('move out of the settings in web storage once the store has them', async () => {
      const web = installWebStorage({ settings: JSON.stringify({ theme: 'Dark', pats }) });
      const { store } = installShell({ available: true, secrets: {} });
      await prepareCredentialStorage();
      expect(storage.get('settings')).toEqual({ theme: 'Dark', pats });

      await settled();
      expect(JSON.parse(store.get('github-pats') ?? 'null')).toEqual(pats);
      expect(JSON.parse(web.get('settings') ?? 'null')).toEqual({ theme: 'Dark', pats: [] });
      expect(storage.get('settings')).toEqual({ theme: 'Dark', pats });
    });

    it('stay in the settings in web storage while the store refuses them', async () => {
      const before = JSON.stringify({ theme: 'Dark', pats });
      const web = installWebStorage({ settings: before });
      installShell({ available: true, secrets: {} }, () => true);
      await prepareCredentialStorage();
      await settled();
      expect(web.get('settings')).toBe(before);
      expect(storage.get('settings')).toEqual({ theme: 'Dark', pats });
    });

    it('saved with the settings go to the store, and an empty list deletes them there', async () => {
      const web = installWebStorage({});
      const { store } = installShell({ available: true, secrets: {} });
      await prepareCredentialStorage();
      storage.set('settings', { theme: 'Light', pats });
      await settled();
      expect(JSON.parse(web.get('settings') ?? 'null')).toEqual({ theme: 'Light', pats: [] });
      expect(JSON.parse(store.get('github-pats') ?? 'null')).toEqual(pats);
      expect(storage.get('settings')).toEqual({ theme: 'Light', pats });

      // The next document reads them back from the store.
      forgetCredentialStorage();
      useStorageBackend(webStorageBackend);
      const next = installShell({ available: true, secrets: Object.fromEntries(store) });
      await prepareCredentialStorage();
      expect(storage.get('settings')).toEqual({ theme: 'Light', pats });

      storage.set('settings', { theme: 'Light', pats: [] });
      await settled();
      expect(storage.get('settings')).toEqual({ theme: 'Light', pats: [] });
      expect(next.store.has('github-pats')).toBe(false);
    });
  });

  describe('a change the keyring refused, at the next start', () => {
    const key = 'gitlab-access-token';
    const answerWords: Record<string, Answer> = {
      confirmed: 'ok',
      refused: 'refuse',
      unanswered: 'none',
    };

    // Events of one run, in order, each sent before the keyring answered the one before:
    // "out <answer>" signs out, "in <token> <answer>" signs in. The keyring starts with "old".
    it.each<[string, Answer[], string | null]>([
      ['out refused', [], null],
      ['out refused', ['refuse'], null],
      ['in new confirmed, out unanswered', [], null],
      ['in new confirmed, out refused', [], null],
      ['in new refused, out confirmed', [], null],
      ['in new refused, out refused', [], null],
      ['out refused, in new confirmed', [], 'new'],
      ['out refused, in new refused', [], 'new'],
      ['in new refused', [], 'new'],
      ['in new refused, in newer confirmed', [], 'newer'],
    ])('%s; next start answers %j', async (events, nextAnswers, expected) => {
      const steps = events.split(', ').map((event) => event.split(' '));
      const keyring = new Map([[key, '"old"']]);
      const web = installWebStorage({});
      installKeyringShell(
        keyring,
        steps.map((step) => answerWords[step.at(-1) ?? ''] ?? 'ok'),
      );
      await prepareCredentialStorage();
      for (const [kind, token] of steps) {
        if (kind === 'in') storage.set(key, token);
        else storage.remove(key);
      }
      await settled();
      expect(storage.get(key)).toBe(expected);

      forgetCredentialStorage();
      installKeyringShell(keyring, nextAnswers);
      await prepareCredentialStorage();
      expect(storage.get(key)).toBe(expected);
      await settled();
      expect(storage.get(key)).toBe(expected);

      const refusedAgain = nextAnswers.includes('refuse');
      // The keyring catches up, and web storage keeps nothing it no longer needs.
      expect(keyring.get(key) ?? null).toBe(
        refusedAgain ? '"old"' : expected === null ? null : JSON.stringify(expected),
      );
      expect(web.get(key) ?? null).toBeNull();
      expect(readUnconfirmedDeletes(webStorageBackend).has(key)).toBe(refusedAgain);
    });

    it('keeps personal access tokens removed from the settings out of them', async () => {
      const pats = [{ owner: 'acme', token: 'ghp_acme' }];
      const keyring = new Map([['github-pats', JSON.stringify(pats)]]);
      installWebStorage({ settings: JSON.stringify({ theme: 'Dark', pats: [] }) });
      installKeyringShell(keyring, ['refuse']);
      await prepareCredentialStorage();
      expect(storage.get('settings')).toEqual({ theme: 'Dark', pats });
      storage.set('settings', { theme: 'Dark', pats: [] });
      await settled();

      forgetCredentialStorage();
      installKeyringShell(keyring);
      await prepareCredentialStorage();
      expect(storage.get('settings')).toEqual({ theme: 'Dark', pats: [] });
      await settled();
      expect(keyring.has('github-pats')).toBe(false);
    });
  });
});
