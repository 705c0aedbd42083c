import { emit, isDesktop, listen } from '$engine/bridge';
import { sendWithoutWaiting } from '$engine/sendWithoutWaiting';
import { storedSettings } from '$engine/settings';
import { applyStartAtLogin, storedStartAtLogin } from '$engine/startAtLogin';
import { settings, theme } from '$engine/stores';
import { keepThemeInStep, type SchemePreference, type ThemeTarget } from '$engine/theme';
import { handleSchemeRequest } from '../session/handleSchemeRequest';
import type { PageActions } from '../session/pageActions';

export const appDescription = 'GitHub and GitLab notifications on your desktop';

export interface AppLayoutHost {
  root: ThemeTarget['root'];
  systemScheme: SchemePreference;
  actions: PageActions;
}

/**
 * What the app layout does while it is mounted: theme in step with the settings and the
 * OS, and in the desktop shell the theme sent to the tray window, deep links taken in and
 * start at login switched on at every mount unless the user turned it off. Returns the stop.
 */
export function startAppLayout({ root, systemScheme, actions }: AppLayoutHost): () => void {
  // The settings store holds the defaults until the dashboard loads it; the stored theme,
  // which the pre-paint step applied, holds from the first paint on every page.
  const initialSetting = storedSettings()?.theme;
  const stops = [keepThemeInStep({ settings, initialSetting, theme, root, systemScheme })];
  if (isDesktop()) {
    stops.push(
      theme.subscribe((resolved) => sendWithoutWaiting(emit('theme', { theme: resolved }))),
    );
    stops.push(
      listen('scheme-request', (record) => {
        const link = typeof record.payload === 'string' ? record.payload : '';
        sendWithoutWaiting(handleSchemeRequest(link, actions));
      }),
    );
    if (storedStartAtLogin()) sendWithoutWaiting(applyStartAtLogin(true));
  }
  return () => {
    for (const stop of stops.reverse()) stop();
  };
}
