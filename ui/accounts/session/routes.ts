/** Routes that need a session; without one they lead to "/login". */
export const protectedRoutes: readonly string[] = ['/dashboard', '/deeplink'];

/** Routes for signed-out users; with a session they lead to "/dashboard". */
export const signedOutRoutes: readonly string[] = ['/', '/login'];

/** The tray window's page: it mirrors the main window and never gets a session. */
export const trayRoute = '/tray';
