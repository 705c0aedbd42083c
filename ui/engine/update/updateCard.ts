import { APP_VERSION } from './appVersion';
import type { UpdateAvailable } from './checkUpdate';

/**
 * The "App" tab's own check state, cleared each time the tab is shown: a press in flight
 * (or an install handed to the shell), nothing found, or a request that failed.
 */
export type ManualCheck = 'idle' | 'busy' | 'none' | 'failed';

export type UpdateCardAction = 'install' | 'check';

export interface UpdateCard {
  text: string;
  button: string;
  primary: boolean;
  loading: boolean;
  disabled: boolean;
  action: UpdateCardAction;
}

/** What the tab's card shows for the dashboard's update state and the tab's own. */
export function updateCard(available: UpdateAvailable, check: ManualCheck): UpdateCard {
  const loading = check === 'busy';
  if (available !== false) {
    return {
      text: `Notewell v${available} is available!`,
      button: 'Install it now',
      primary: true,
      loading,
      disabled: false,
      action: 'install',
    };
  }
  const button =
    check === 'none'
      ? 'No update available'
      : check === 'failed'
        ? 'Could not check for updates'
        : 'Check for update';
  return {
    text: `Notewell v${APP_VERSION}`,
    button,
    primary: false,
    loading,
    disabled: check === 'none',
    action: 'check',
  };
}

/**
 * A press on "Check for update": a found update is handed to the shell's updater and the
 * button stays busy; otherwise the outcome ends the busy state. A failure is written to
 * the console, never thrown.
 */
export async function runManualCheck(
  check: () => Promise<boolean>,
  startShellUpdate: () => void,
): Promise<ManualCheck> {
  try {
    if (!(await check())) return 'none';
  } catch (error) {
    console.error('update check failed', error);
    return 'failed';
  }
  startShellUpdate();
  return 'busy';
}
