import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { isDeepStrictEqual, promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { notewellBinary, scratchFolder, windowManager } from './lib/environment.mjs';
import { startFakeStatusNotifierWatcher } from './lib/fake_status_notifier_watcher.mjs';
import { invoke, pageState } from './lib/page.mjs';
import { endChild } from './lib/processes.mjs';
import { createProfile } from './lib/profile.mjs';
import { waitFor, withTimeout } from './lib/timing.mjs';
import {
  TrayItem,
  dbusCall,
  itemNamesOf,
  itemPath,
  nameHasOwner,
  recordItemSignals,
  trayPixmap,
} from './lib/tray_item.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;
const slack = windowManager ? 40 : 0;
const execFileAsync = promisify(execFile);
const itemName = /^org\.kde\.StatusNotifierItem-(\d+)-\d+$/;

const visibility = async (app, label) => (await pageState(app, label)).visibility;

function waitForVisibility(app, label, expected) {
  return waitFor(async () => (await visibility(app, label)) === expected, {
    what: `${label} to be ${expected}`,
  });
}

// Moves the X input focus from the focused window to another visible one named Notewell.
async function focusOtherWindow() {
  const focused = (await execFileAsync('xdotool', ['getwindowfocus'])).stdout.trim();
  const { stdout } = await execFileAsync('xdotool', [
    'search',
    '--onlyvisible',
    '--name',
    '^Notewell$',
  ]);
  const other = stdout.split('\n').find((id) => id && id !== focused);
  assert.ok(other, `another visible window besides ${focused}`);
  await execFileAsync('xdotool', ['windowfocus', other]);
}

describe('the tray icon with a watcher on the bus', () => {
  let watcher;
  let app;
  let item;
  before(async () => {
    watcher = await startFakeStatusNotifierWatcher();
    app = await launchApp();
    item = new TrayItem(await watcher.waitForRegistration());
  }, hook);
  after(async () => {
    await app?.stop();
    await watcher?.stop();
  }, hook);

  // "Dashboard..." from the menu: main shown.
  async function showMain() {
    await item.contextMenu(1500, 0);
    await item.chooseMenuEntry('dashboard');
    await waitForVisibility(app, 'main', 'visible');
  }

  // Two primary clicks: tray shown, then tray and the whole application hidden.
  async function hideApplication() {
    await item.activate(1500, 0);
    await waitForVisibility(app, 'tray', 'visible');
    await item.activate(1500, 0);
    await waitForVisibility(app, 'tray', 'hidden');
    await waitForVisibility(app, 'main', 'hidden');
  }

  test('registers under a bus name of its own process', { timeout }, async () => {
    const pid = await app.pid();
    assert.match(item.busName, itemName);
    assert.equal(Number(itemName.exec(item.busName)[1]), pid);
    assert.deepEqual(await itemNamesOf(pid), [item.busName]);
  });

  test('shows the base image without a label and exports no dbusmenu', { timeout }, async () => {
    const properties = await item.properties();
    assert.deepEqual(
      {
        Id: properties.Id,
        Title: properties.Title,
        Status: properties.Status,
        ItemIsMenu: properties.ItemIsMenu,
        XAyatanaLabel: properties.XAyatanaLabel,
        hasMenu: 'Menu' in properties,
      },
      {
        Id: 'tray',
        Title: 'Notewell',
        Status: 'Active',
        ItemIsMenu: false,
        XAyatanaLabel: '',
        hasMenu: false,
      },
    );
    assert.deepEqual(properties.IconPixmap, [trayPixmap('tray-base')]);
  });

  test(
    'update_tray sets label and image; a focus change brings the base image back',
    { timeout },
    async () => {
      const base = [trayPixmap('tray-base')];
      const alert = [trayPixmap('tray-alert')];
      const signals = await recordItemSignals();
      try {
        await invoke(app, 'main', 'update_tray', { title: '3 unread' });
        assert.equal(await item.property('XAyatanaLabel'), '3 unread');
        assert.deepEqual(await item.property('IconPixmap'), base, 'a title alone keeps the image');

        await invoke(app, 'main', 'update_tray', { newIcon: true });
        assert.deepEqual(await item.property('IconPixmap'), alert);
        assert.equal(await item.property('XAyatanaLabel'), '3 unread');

        // Hosts re-read the item only when it signals a change.
        await waitFor(() => signals.signals.some((s) => s.member === 'NewIcon'), {
          what: 'NewIcon',
        });
        assert.deepEqual(signals.signals.find((s) => s.member === 'XAyatanaNewLabel')?.strings, [
          '3 unread',
          '3 unread',
        ]);
      } finally {
        await signals.stop();
      }

      // Showing the tray window moves the focus to it.
      await item.activate(960, 0);
      await waitFor(async () => isDeepStrictEqual(await item.property('IconPixmap'), base), {
        what: 'the base image after a focus change',
      });
      assert.equal(await item.property('XAyatanaLabel'), '3 unread', 'the label stays');
      await item.activate(960, 0);
      await waitForVisibility(app, 'tray', 'hidden');

      await invoke(app, 'main', 'update_tray', { title: '' });
      assert.equal(await item.property('XAyatanaLabel'), '');
    },
  );

  test(
    'the menu offers "Dashboard..." and "Quit"; "Dashboard..." shows main',
    { timeout },
    async () => {
      await hideApplication();
      await item.contextMenu(1500, 0);
      assert.deepEqual(await item.menuEntries(), [
        ['dashboard', 'Dashboard...'],
        ['', ''],
        ['quit', 'Quit'],
      ]);
      await item.chooseMenuEntry('dashboard');
      await waitForVisibility(app, 'main', 'visible');
      assert.equal(await visibility(app, 'tray'), 'hidden', 'tray is not touched');
    },
  );

  test(
    'Activate shows tray centred under the click and on screen; a second Activate hides it',
    { timeout },
    async () => {
      // [click, where tray goes, main before]: the second click comes with the application
      // hidden, and main must stay hidden while tray shows.
      await showMain();
      const cases = [
        [{ x: 960, y: 0 }, { x: 760, y: 0 }, 'visible'],
        [{ x: 1500, y: 1056 }, { x: 1300, y: 456 }, 'hidden'],
        // Near the right edge of the 1920-wide screen: moved left to stay whole on it.
        [{ x: 1900, y: 10 }, { x: 1520, y: 10 }, 'hidden'],
      ];
      for (const [click, expected, mainBefore] of cases) {
        const what = `Activate(${click.x}, ${click.y})`;
        assert.equal(await visibility(app, 'main'), mainBefore, what);
        await item.activate(click.x, click.y);
        await waitForVisibility(app, 'tray', 'visible');
        const { x, y, width, height } = await app.windowRect('tray');
        assert.deepEqual({ width, height }, { width: 400, height: 600 }, what);
        assert.ok(
          Math.abs(x - expected.x) <= slack && Math.abs(y - expected.y) <= slack,
          `${what}: tray at (${x}, ${y}), expected (${expected.x}, ${expected.y}) ±${slack}`,
        );
        assert.equal(await visibility(app, 'main'), mainBefore, `${what}: main as it was`);

        await item.activate(click.x, click.y);
        await waitForVisibility(app, 'tray', 'hidden');
        assert.equal(await visibility(app, 'main'), 'hidden', `${what}: the application hides`);
      }
    },
  );

  test('tray hides with the application when it loses the focus', { timeout }, async () => {
    await showMain();
    await item.activate(960, 0);
    await waitForVisibility(app, 'tray', 'visible');
    // Another window takes the focus, as when the user clicks elsewhere.
    await focusOtherWindow();
    await waitForVisibility(app, 'tray', 'hidden');
    await waitForVisibility(app, 'main', 'hidden');
  });

  test(
    'toggle_tray false takes the item off the bus; true brings one fresh item',
    { timeout },
    async () => {
      const pid = await app.pid();
      await invoke(app, 'main', 'update_tray', { title: '5 unread', newIcon: true });
      assert.equal(await invoke(app, 'main', 'toggle_tray', { show: false }), null);
      await waitFor(async () => !(await nameHasOwner(item.busName)), {
        what: `${item.busName} to be released`,
      });
      // The app's connection still owns its own name: the object is gone from it too.
      await assert.rejects(
        dbusCall(
          'app.notewell',
          itemPath,
          'org.freedesktop.DBus.Properties.GetAll',
          "('org.kde.StatusNotifierItem',)",
        ),
        { name: 'DbusError' },
      );
      assert.equal(await invoke(app, 'main', 'update_tray', { title: '6 unread' }), null);

      const registered = watcher.registrations().length;
      await invoke(app, 'main', 'toggle_tray', { show: true });
      const fresh = new TrayItem(await watcher.waitForRegistration(registered + 1));
      assert.notEqual(fresh.busName, item.busName);
      assert.deepEqual(await fresh.property('IconPixmap'), [trayPixmap('tray-base')]);
      assert.equal(await fresh.property('XAyatanaLabel'), '');

      await invoke(app, 'main', 'toggle_tray', { show: true });
      const replacement = await watcher.waitForRegistration(registered + 2);
      await waitFor(async () => isDeepStrictEqual(await itemNamesOf(pid), [replacement]), {
        what: 'one item on the bus after toggle_tray true twice',
      });
      item = new TrayItem(replacement);
    },
  );
});

test(
  'an item registers with a watcher that starts after the app',
  { timeout: 90_000 },
  async () => {
    const app = await launchApp();
    let watcher;
    try {
      const pid = await app.pid();
      // No watcher is no error: the item is on the bus, waiting.
      const [busName] = await waitFor(
        async () => (await itemNamesOf(pid)).length && itemNamesOf(pid),
        {
          what: 'the item on the bus',
        },
      );
      watcher = await startFakeStatusNotifierWatcher();
      assert.equal(await watcher.waitForRegistration(), busName);
    } finally {
      await app.stop();
      await watcher?.stop();
    }
  },
);

test(
  '"Quit" in the tray menu ends the app at once with status 0 and keeps where main was',
  { timeout: 90_000 },
  async () => {
    // A recorded position no display shows: leaving through "Quit" writes the real one instead.
    const profile = createProfile({
      main: {
        width: 900,
        height: 700,
        x: -50000,
        y: -50000,
        maximized: false,
        visible: true,
        decorated: true,
        fullscreen: false,
      },
    });
    const stateFile = path.join(profile, 'window-state.json');
    const recorded = fs.readFileSync(stateFile, 'utf8');
    const watcher = await startFakeStatusNotifierWatcher();
    // Started by us, not through WebDriver, so that its exit status reaches the test.
    const logFolder = path.join(scratchFolder, 'logs');
    fs.mkdirSync(logFolder, { recursive: true });
    const log = fs.openSync(path.join(logFolder, `${path.basename(profile)}-quit.log`), 'a');
    const child = spawn(notewellBinary, ['--automation', '--profile', profile], {
      stdio: ['ignore', log, log],
    });
    const exited = once(child, 'exit');
    exited.catch(() => {}); // a failed start rejects it; awaited below
    try {
      const item = new TrayItem(await watcher.waitForRegistration());
      await item.contextMenu(1500, 0);
      await item.chooseMenuEntry('quit');
      const [code, signal] = await withTimeout(exited, 10_000, 'the app to end after "Quit"');
      assert.deepEqual({ code, signal }, { code: 0, signal: null });
      const saved = JSON.parse(fs.readFileSync(stateFile, 'utf8')).main;
      assert.notEqual(fs.readFileSync(stateFile, 'utf8'), recorded);
      assert.ok(saved.x > -50000 && saved.y > -50000, JSON.stringify(saved));
      assert.equal(saved.visible, true);
    } finally {
      await endChild(child);
      fs.closeSync(log);
      await watcher.stop();
    }
  },
);
