import { invokeWithoutWaiting, isDesktop } from './bridge';
import { storage } from './storage';
import { createDefaultSettings, read, settings } from './stores';
import type { SessionRecord, Settings } from './types';

export const settingsKey = 'settings';

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The defaults overlaid by a stored record: stored fields win, missing ones keep defaults. */
export function mergeSettings(stored: Record<string, unknown>): Settings {
  return { ...createDefaultSettings(), ...stored } as Settings;
}

export interface SettingsLoad {
  /** Nothing was stored: the settings dialog opens on its second tab. */
  firstRun: boolean;
  /** Stops writing the settings at every change. */
  stopSaving: () => void;
}

/**
 * Fills the `settings` store from storage and from then on writes the whole record at
 * every change. Runs once in the main window when the dashboard mounts; the tray window
 * only mirrors the settings and never calls it.
 */
export function loadSettings(session: Pick<SessionRecord, 'githubUser'> | null): SettingsLoad {
  const stored = storage.get(settingsKey);
  const firstRun = !isRecord(stored);
  if (isRecord(stored)) {
    settings.set(mergeSettings(stored));
  } else {
    settings.update((current) => ({
      ...current,
      providerView: session?.githubUser ? 'github' : 'gitlab',
    }));
  }

  if (isDesktop()) invokeWithoutWaiting('toggle_tray', { show: read(settings).activeTray });

  return { firstRun, stopSaving: saveSettingsOnChange() };
}

function saveSettingsOnChange(): () => void {
  let initial = true;
  return settings.subscribe((record) => {
    // The store hands over its current value at once; only later changes are saved.
    if (initial) {
      initial = false;
      return;
    }
    storage.set(settingsKey, record);
  });
}
