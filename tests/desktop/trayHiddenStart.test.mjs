// After a start that keeps every window hidden (the start at login with the icon on), the
// tray icon is the user's one way back: a click on it must open the tray window whenever
// during the start it comes.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { startFakeStatusNotifierWatcher } from './lib/fake_status_notifier_watcher.mjs';
import { invoke, pageState } from './lib/page.mjs';
import { createProfile } from './lib/profile.mjs';
import { waitFor } from './lib/timing.mjs';
import { TrayItem, nameHasOwner } from './lib/tray_item.mjs';

const timeout = 60_000;
// Main closed to the tray before the last "Quit".
const leftHidden = {
  main: { width: 900, height: 640, x: 100, y: 80, maximized: false, visible: false },
};
// Milliseconds between the icon's registration and the click: before the pages have loaded,
// while they load, and after.
const clickDelays = [0, 300, 1500];
// Long enough for a focus change that follows the click to have hidden the window again.
const settleMs = 1000;

const visibility = async (app, label) => (await pageState(app, label)).visibility;

async function assertTrayWindowStays(app) {
  await waitFor(async () => (await visibility(app, 'tray')) === 'visible', {
    what: 'the tray window to show',
  });
  await sleep(settleMs);
  assert.equal(await visibility(app, 'tray'), 'visible', 'the tray window stays');
}

describe('a click on the icon after a hidden start', () => {
  let watcher;
  before(async () => {
    watcher = await startFakeStatusNotifierWatcher();
  });
  after(() => watcher?.stop());

  // The icon as the desktop got it, with the launch still going on.
  async function launchHidden() {
    const registered = watcher.registrations().length;
    const launching = launchApp({ profile: createProfile(leftHidden), args: [''] });
    const item = new TrayItem(await watcher.waitForRegistration(registered + 1));
    return { launching, item };
  }

  for (const delay of clickDelays) {
    test(`opens the tray window ${delay} ms into the start`, { timeout }, async () => {
      const { launching, item } = await launchHidden();
      let app;
      try {
        await sleep(delay);
        await item.activate(1500, 0);
        app = await launching;
        await assertTrayWindowStays(app);
      } finally {
        await (app ?? (await launching.catch(() => undefined)))?.stop();
      }
    });
  }

  test('reaches the icon the desktop shows after the dashboard starts', { timeout }, async () => {
    const { launching, item } = await launchHidden();
    const app = await launching;
    try {
      // What every start of the dashboard sends.
      assert.equal(await invoke(app, 'main', 'toggle_tray', { show: true }), null);
      assert.ok(await nameHasOwner(item.busName), 'the icon the desktop shows is still there');
      await item.activate(1500, 0);
      await assertTrayWindowStays(app);
    } finally {
      await app.stop();
    }
  });
});
