import { invokeWithoutWaiting, isDesktop } from './bridge';
import { presetGitlabProjects } from './presetGitlabProjects';
import { readSettingsRecord } from './settingsRecord';
import { storage } from './storage';
import { storageKeys } from './storageKeys';
import { read, settings } from './stores';
import type { SessionRecord, Settings } from './types';

/** The stored settings, each malformed field at its default; null when none are stored. */
export function storedSettings(): Settings | null {
  return readSettingsRecord(storage.get(storageKeys.settings));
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
  const stored = storedSettings();
  const preset = presetGitlabProjects();
  // Projects the host prepared make a prepared profile, shown with its defaults.
  const firstRun = stored === null && preset.length === 0;
  if (stored) {
    settings.set(stored);
  } else if (firstRun) {
    settings.update((current) => ({
      ...current,
      providerView: session?.githubUser ? 'github' : 'gitlab',
    }));
  }
  const takesPreset = preset.length > 0 && read(settings).gitlabRepos.length === 0;
  if (takesPreset) settings.update((current) => ({ ...current, gitlabRepos: preset }));
  // Stored at once, so the next start is not a first run again.
  if (stored === null || takesPreset) storage.set(storageKeys.settings, read(settings));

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
    storage.set(storageKeys.settings, record);
  });
}
