import { startFilters } from '../filters/filterStores';
import { loadPriorityRules } from '../priority/loadPriorityRules';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { loadSettings } from '../settings';
import type { Session } from '../types';
import { startSync, stopSync, type SyncSources } from './syncLoop';

export interface DashboardRun {
  /** Nothing was stored yet: the settings dialog opens on its provider tab. */
  firstRun: boolean;
  stop: () => void;
}

/**
 * What the dashboard starts when it mounts, in order: the settings, the priority rules (so
 * the first sync weighs its items), the filters and the sync loop. The
 * tray window's feed belongs to the columns view, which exists only while the board shows.
 */
export function startDashboard(session: Session, sources: SyncSources): DashboardRun {
  const settingsLoad = loadSettings({ githubUser: session?.githubUser ?? null });
  loadPriorityRules();
  const stopFilters = startFilters();
  sendWithoutWaiting(startSync(sources));
  return {
    firstRun: settingsLoad.firstRun,
    stop() {
      stopSync();
      stopFilters();
      settingsLoad.stopSaving();
    },
  };
}
