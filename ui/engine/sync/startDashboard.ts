import { startFilters } from '../filters/filterStores';
import { loadPriorityRules } from '../priority/loadPriorityRules';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { loadSettings } from '../settings';
import type { Session } from '../types';
import { startSync, stopSync, type SyncSources } from './syncLoop';
import { feedTrayWindow } from './trayFeed';

export interface DashboardRun {
  /** Nothing was stored yet: the settings dialog opens on its provider tab. */
  firstRun: boolean;
  stop: () => void;
}

/**
 * What the dashboard starts when it mounts, in order: the settings, the priority rules (so
 * the first sync weighs its items), the filters, the tray window's feed and the sync loop.
 */
export function startDashboard(session: Session, sources: SyncSources): DashboardRun {
  const settingsLoad = loadSettings({ githubUser: session?.githubUser ?? null });
  loadPriorityRules();
  const stopFilters = startFilters();
  const stopTrayFeed = feedTrayWindow();
  sendWithoutWaiting(startSync(sources));
  return {
    firstRun: settingsLoad.firstRun,
    stop() {
      stopSync();
      stopTrayFeed();
      stopFilters();
      settingsLoad.stopSaving();
    },
  };
}
