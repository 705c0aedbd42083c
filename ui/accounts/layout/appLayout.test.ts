import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { loadSettings } from '$engine/settings';
import { useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { read, resetStores, settings, theme } from '$engine/stores';
import { installFakeBridge, type FakeBridge } from '$engine/testing/fakeBridge';
import { fakePageActions } from '../session/testing';
import { startAppLayout } from './appLayout';

function fakeScheme(matches: boolean) {
  const listeners = new Set<(event: { matches: boolean }) => void>();
  return {
    matches,
    addEventListener: (_type: 'change', listener: (event: { matches: boolean }) => void) =>
      void listeners.add(listener),
    removeEventListener: (_type: 'change', listener: (event: { matches: boolean }) => void) =>
      void listeners.delete(listener),
    change(nowDark: boolean) {
      this.matches = nowDark;
      for (const listener of listeners) listener({ matches: nowDark });
    },
    listenerCount: () => listeners.size,
  };
}

function mount(prefersDark = false) {
  const attributes: string[] = [];
  const root = { setAttribute: (_name: string, value: string) => void attributes.push(value) };
  const systemScheme = fakeScheme(prefersDark);
  const actions = fakePageActions();
  const stop = startAppLayout({ root, systemScheme, actions });
  return { attributes, systemScheme, actions, stop };
}

let texts: ReturnType<typeof memoryBackend>;

beforeEach(() => {
  resetStores();
  texts = memoryBackend();
  useStorageBackend(texts);
});
afterEach(() => {
  useStorageBackend(webStorageBackend);
  vi.restoreAllMocks();
});

describe('in a browser', () => {
  test('keeps the theme in step and touches no bridge', () => {
    const { attributes, systemScheme, stop } = mount(true);
    settings.update((record) => ({ ...record, theme: 'Light' }));
    systemScheme.change(false);
    expect(attributes).toEqual(['dark', 'light']);
    stop();
    expect(systemScheme.listenerCount()).toBe(0);
  });
});

describe('theme from the first paint', () => {
  test.each<[string, string | null, boolean, string]>([
    ['stored "Dark" on a light system', '{"theme":"Dark"}', false, 'dark'],
    ['stored "Light" on a dark system', '{"theme":"Light","viewMode":"List"}', true, 'light'],
    ['an unknown stored theme follows the system', '{"theme":"Sepia"}', true, 'dark'],
    ['unreadable settings follow the system', '{"theme":', true, 'dark'],
    ['nothing stored follows the system', null, false, 'light'],
  ])('%s', (_case, stored, prefersDark, expected) => {
    if (stored !== null) texts.write('settings', stored);
    const { attributes, stop } = mount(prefersDark);
    expect(attributes).toEqual([expected]);
    stop();
  });

  test('holds through the settings load and follows later changes', () => {
    texts.write('settings', '{"theme":"Dark"}');
    const { attributes, stop } = mount(false);
    const load = loadSettings(null);
    settings.update((record) => ({ ...record, theme: 'System' }));
    expect(attributes).toEqual(['dark', 'light']);
    load.stopSaving();
    stop();
  });
});

describe('in the desktop shell', () => {
  let bridge: FakeBridge;
  let autostartEnabled: boolean;

  beforeEach(() => {
    autostartEnabled = false;
    bridge = installFakeBridge({
      commands: {
        'plugin:autostart|is_enabled': () => autostartEnabled,
        'plugin:autostart|enable': () => null,
      },
    });
  });
  afterEach(() => bridge.uninstall());

  test('sends the resolved theme to the shell at start and at each change', () => {
    const { systemScheme, stop } = mount(false);
    systemScheme.change(true);
    settings.update((record) => ({ ...record, theme: 'Dark' }));
    settings.update((record) => ({ ...record, theme: 'Light' }));
    systemScheme.change(false);
    expect(read(theme)).toBe('light');
    expect(bridge.emitted).toEqual([
      { event: 'theme', payload: { theme: 'light' } },
      { event: 'theme', payload: { theme: 'dark' } },
      { event: 'theme', payload: { theme: 'light' } },
    ]);
    stop();
    theme.set('dark');
    expect(bridge.emitted).toHaveLength(3);
  });

  test.each([
    [false, ['plugin:autostart|is_enabled', 'plugin:autostart|enable']],
    [true, ['plugin:autostart|is_enabled']],
  ])('start at login enabled %s: sends %j', async (enabled, commands) => {
    autostartEnabled = enabled;
    const { stop } = mount();
    await vi.waitFor(() => expect(bridge.invoked.map((call) => call.name)).toEqual(commands));
    stop();
  });

  test('leaves start at login off once the user turned it off', async () => {
    texts.write('settings', '{"startAtLogin":false}');
    const { stop } = mount();
    await vi.waitFor(() => expect(bridge.listenerCount()).toBe(1));
    expect(bridge.invoked).toEqual([]);
    stop();
  });

  test('takes deep links in while mounted', async () => {
    const { actions, stop } = mount();
    await vi.waitFor(() => expect(bridge.listenerCount()).toBe(1));
    bridge.sendFromShell('scheme-request', 'notewell://github_access_token=gh');
    await vi.waitFor(() => expect(actions.navigate).toHaveBeenCalledWith('/dashboard'));
    expect(texts.entries()).toEqual({ 'github-access-token': '"gh"' });
    stop();
    expect(bridge.listenerCount()).toBe(0);
  });
});
