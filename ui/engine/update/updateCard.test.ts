import { describe, expect, test, vi } from 'vitest';
import { updateCard, runManualCheck, type ManualCheck } from './updateCard';

describe('updateCard', () => {
  test.each<[string, false | string, ManualCheck, object]>([
    [
      'nothing known',
      false,
      'idle',
      { text: 'Notewell v0.17.6', button: 'Check for update', loading: false, disabled: false },
    ],
    ['a check running', false, 'busy', { button: 'Check for update', loading: true }],
    ['nothing found', false, 'none', { button: 'No update available', disabled: true }],
    [
      'a failed check',
      false,
      'failed',
      { button: 'Could not check for updates', loading: false, disabled: false, action: 'check' },
    ],
    [
      'an update known',
      '0.18.0',
      'idle',
      { text: 'Notewell v0.18.0 is available!', button: 'Install it now', primary: true },
    ],
    ['installing', '0.18.0', 'busy', { button: 'Install it now', loading: true }],
  ])('%s', (_case, available, check, expected) => {
    expect(updateCard(available, check)).toMatchObject(expected);
  });
});

describe('runManualCheck', () => {
  test('an update found goes to the shell and stays busy', async () => {
    const startShellUpdate = vi.fn();
    await expect(runManualCheck(async () => true, startShellUpdate)).resolves.toBe('busy');
    expect(startShellUpdate).toHaveBeenCalledOnce();
  });

  test('nothing found ends as "none"', async () => {
    const startShellUpdate = vi.fn();
    await expect(runManualCheck(async () => false, startShellUpdate)).resolves.toBe('none');
    expect(startShellUpdate).not.toHaveBeenCalled();
  });

  test('a failed request ends the busy state as "failed"', async () => {
    const startShellUpdate = vi.fn();
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const failing = async () => {
      throw new Error('500');
    };
    await expect(runManualCheck(failing, startShellUpdate)).resolves.toBe('failed');
    expect(startShellUpdate).not.toHaveBeenCalled();
    expect(logged).toHaveBeenCalledOnce();
    logged.mockRestore();
  });
});
