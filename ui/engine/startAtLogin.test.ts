import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { applyStartAtLogin, storedStartAtLogin } from './startAtLogin';
import { useStorageBackend } from './storage';
import { memoryBackend, webStorageBackend } from './storageBackend';
import { installFakeBridge } from './testing/fakeBridge';

afterEach(() => useStorageBackend(webStorageBackend));

describe('storedStartAtLogin', () => {
  let texts: ReturnType<typeof memoryBackend>;
  beforeEach(() => {
    texts = memoryBackend();
    useStorageBackend(texts);
  });

  test.each<[string, string | null, boolean]>([
    ['nothing stored', null, true],
    ['settings from before the switch existed', '{"theme":"Dark"}', true],
    ['turned off', '{"startAtLogin":false}', false],
    ['turned on again', '{"startAtLogin":true}', true],
    ['a malformed value keeps the default', '{"startAtLogin":"no"}', true],
  ])('%s', (_case, stored, expected) => {
    if (stored !== null) texts.write('settings', stored);
    expect(storedStartAtLogin()).toBe(expected);
  });
});

describe('applyStartAtLogin in the shell', () => {
  test.each<[boolean, boolean, string[]]>([
    [true, false, ['plugin:autostart|is_enabled', 'plugin:autostart|enable']],
    [true, true, ['plugin:autostart|is_enabled']],
    [false, true, ['plugin:autostart|is_enabled', 'plugin:autostart|disable']],
    [false, false, ['plugin:autostart|is_enabled']],
  ])('wanted %s while registered %s sends %j', async (wanted, registered, commands) => {
    const bridge = installFakeBridge({
      commands: {
        'plugin:autostart|is_enabled': () => registered,
        'plugin:autostart|enable': () => null,
        'plugin:autostart|disable': () => null,
      },
    });
    try {
      await applyStartAtLogin(wanted);
      expect(bridge.invoked.map((call) => call.name)).toEqual(commands);
    } finally {
      bridge.uninstall();
    }
  });

  test('sends nothing in a browser', async () => {
    await expect(applyStartAtLogin(false)).resolves.toBeUndefined();
  });
});
