// After a start that keeps every window hidden (the start at login with the icon on), the
// tray icon is the user's one way back: a click on it must open the tray window whenever
// during the start it comes, also while the dashboard starts behind the hidden main window.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { startFakeStatusNotifierWatcher } from './lib/fake_status_notifier_watcher.mjs';
import { pageState } from './lib/page.mjs';
import { launchSignedInApp, simulatorArguments, startSimulator } from './lib/signed_in_app.mjs';
import { waitFor } from './lib/timing.mjs';
import { TrayItem } from './lib/tray_item.mjs';
import { traySettings } from './lib/tray_view.mjs';

const hook = { timeout: 60_000 };
const timeout = 60_000;
// Main closed to the tray before the last "Quit".
const leftHidden = {
  main: { width: 900, height: 640, x: 100, y: 80, maximized: false, visible: false },
};
// Milliseconds between the icon's registration and the click: before the pages have loaded,
// around the dashboard's start, and after it.
const clickDelays = [0, 500, 1500];
// Long enough for a focus change that follows the click to have hidden the window again.
const settleMs = 1000;

const visibility = async (app, label) => (await pageState(app, label)).visibility;

describe('a click on the icon right after a hidden start of a signed-in app', () => {
  let sim;
  let watcher;
  let profile;
  before(async () => {
    sim = await startSimulator();
    watcher = await startFakeStatusNotifierWatcher();
    const first = await launchSignedInApp(sim, { settings: traySettings });
    profile = first.profile;
    await first.stop();
  }, hook);
  after(async () => {
    await watcher?.stop();
    await sim?.stop();
  }, hook);

  for (const delay of clickDelays) {
    test(`opens the tray window ${delay} ms into the start`, { timeout }, async () => {
      fs.writeFileSync(path.join(profile, 'window-state.json'), JSON.stringify(leftHidden));
      const registered = watcher.registrations().length;
      // The start-at-login entry launches the program with one empty argument.
      const launching = launchApp({ profile, args: ['', ...simulatorArguments(sim)] });
      let app;
      try {
        const item = new TrayItem(await watcher.waitForRegistration(registered + 1));
        await sleep(delay);
        await item.activate(1500, 0);
        app = await launching;
        await waitFor(async () => (await visibility(app, 'tray')) === 'visible', {
          what: 'the tray window to show',
        });
        await sleep(settleMs);
        assert.equal(await visibility(app, 'tray'), 'visible', 'the tray window stays');
      } finally {
        await (app ?? (await launching.catch(() => undefined)))?.stop();
      }
    });
  }
});
