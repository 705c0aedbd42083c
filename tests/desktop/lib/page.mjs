// Page-side helpers: each function passed to app.call runs inside the window's page.
import { waitFor } from './timing.mjs';

export function invoke(app, label, command, ...args) {
  return app.call(
    label,
    (name, ...rest) => window.__NOTEWELL__.invoke(name, ...rest),
    command,
    ...args,
  );
}

/** A real click through WebDriver, so the page sees a user gesture. */
export async function clickElement(app, label, selector) {
  await app.switchTo(label);
  const found = await app.session.command('POST', '/element', {
    using: 'css selector',
    value: selector,
  });
  const id = Object.values(found)[0];
  await app.session.command('POST', `/element/${id}/click`, {});
}

export function pageState(app, label) {
  return app.call(label, () => ({
    windowLabel: window.__NOTEWELL__?.windowLabel,
    path: location.pathname,
    visibility: document.visibilityState,
    page: document.querySelector('main[data-page]')?.dataset.page ?? null,
  }));
}

/** The main window's page name (`main[data-page]`), or null while none is shown. */
export function mainPage(app) {
  return app.call('main', () => document.querySelector('main[data-page]')?.dataset.page ?? null);
}

/** A value the main window's page keeps in web storage, parsed; null when absent. */
export function storedValue(app, key) {
  return app.call('main', (name) => JSON.parse(localStorage.getItem(name) ?? 'null'), key);
}

// Subscribes in the page and keeps every event record in window.__e2eEvents[name].
export function recordEvents(app, label, eventName) {
  return app.call(
    label,
    async (name) => {
      window.__e2eEvents ??= {};
      window.__e2eEvents[name] = [];
      await window.__NOTEWELL__.listen(name, (record) => window.__e2eEvents[name].push(record));
    },
    eventName,
  );
}

export function recordedEvents(app, label, eventName) {
  return app.call(label, (name) => window.__e2eEvents?.[name] ?? [], eventName);
}

export function waitForEvents(app, label, eventName, count = 1) {
  return waitFor(
    async () => {
      const events = await recordedEvents(app, label, eventName);
      return events.length >= count && events;
    },
    { what: `${count} "${eventName}" event(s) in ${label}` },
  );
}
