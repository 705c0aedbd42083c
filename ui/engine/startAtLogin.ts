import { invoke, isDesktop } from './bridge';
import { storedSettings } from './settings';

/**
 * Brings the shell's start-at-login registration in line with the user's choice, asking
 * first so that an unchanged registration is left alone. Nothing happens in a browser.
 */
export async function applyStartAtLogin(wanted: boolean): Promise<void> {
  if (!isDesktop()) return;
  const enabled = await invoke('plugin:autostart|is_enabled');
  if (wanted && !enabled) await invoke('plugin:autostart|enable');
  else if (!wanted && enabled) await invoke('plugin:autostart|disable');
}

/**
 * The stored choice, on when nothing is stored. Only a stored "off" holds it back, so a
 * page never switches start at login on again once the user has turned it off.
 */
export function storedStartAtLogin(): boolean {
  return storedSettings()?.startAtLogin ?? true;
}
