// A stand-in for the desktop shell's bridge object, put into a page before its scripts run,
// so that desktop-only behaviour runs in the browser. Commands and emitted events are kept
// in the page (window.shellCalls); the start-at-login registration survives reloads in
// sessionStorage, as the real one survives the app.

function installShell() {
  const registration = 'fake-shell-autostart';
  const calls = [];
  window.shellCalls = calls;
  window.__NOTEWELL__ = {
    windowLabel: 'main',
    async invoke(name, args) {
      calls.push({ kind: 'invoke', name, args });
      if (name === 'plugin:autostart|is_enabled') {
        return sessionStorage.getItem(registration) === 'on';
      }
      if (name === 'plugin:autostart|enable') sessionStorage.setItem(registration, 'on');
      if (name === 'plugin:autostart|disable') sessionStorage.setItem(registration, 'off');
      return null;
    },
    async listen() {
      return () => undefined;
    },
    async emit(event, payload) {
      calls.push({ kind: 'emit', name: event, args: payload });
      return null;
    },
    async open() {
      return null;
    },
    async platform() {
      return 'linux';
    },
  };
}

/** Makes every document the context loads believe it runs inside the desktop shell. */
export async function useFakeShell(context) {
  await context.addInitScript(installShell);
}

/** The commands and events the page sent to the shell since it was loaded. */
export function shellCalls(page) {
  return page.evaluate(() => window.shellCalls);
}
