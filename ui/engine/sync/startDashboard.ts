import { startFilters } from '../filters/filterStores';
import { loadPriorityRules } from '../priority/loadPriorityRules';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { loadSettings } from '../settings';
import type { Session } from '../types';
import { startSync, stopSync, type SyncSources } from './syncLoop';
import { carryOutTrayActions } from './trayActions';

export interface DashboardRun {
  /** Nothing was stored yet: the settings dialog opens on its provider tab. */
  firstRun: boolean;
  stop: () => void;
}

/**
 * What the dashboard starts when it mounts, in order: the settings, the priority rules (so
 * the first sync weighs its items), the filters, the sync loop and the tray window's actions,
 * carried out on the stores whatever the screen shows. The tray window's feed belongs to the
 * columns view, which exists only while the board shows.
 */
export function startDashboard(session: Session, sources: SyncSources): DashboardRun {
  const settingsLoad = loadSettings({ githubUser: session?.githubUser ?? null });
  loadPriorityRules();
  const stopFilters = startFilters();
  sendWithoutWaiting(startSync(sources));
  const stopTrayActions = carryOutTrayActions();
  return {
    firstRun: settingsLoad.firstRun,
    stop() {
      stopTrayActions();
      stopSync();
      stopFilters();
      settingsLoad.stopSaving();
    },
  };
}
