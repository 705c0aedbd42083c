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

// Whether two pixmap lists agree outside the bottom half, where the badge goes.
function outsideBadge(actual, expected) {
  const strip = (pixmaps) =>
    pixmaps.map(([width, height, argb]) => [
      width,
      height,
      argb.map((byte, i) => {
        const pixel = Math.floor(i / 4);
        return Math.floor(pixel / width) >= height / 2 ? 0 : byte;
      }),
    ]);
  return isDeepStrictEqual(strip(actual), strip(expected));
}

// The image is `expected` with a badge drawn into its corner.
function assertBadged(actual, expected, what) {
  assert.ok(outsideBadge(actual, expected), `${what}: the image outside the badge`);
  assert.notDeepEqual(actual, expected, `${what}: a badge`);
}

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

  test('shows the base image without a label and names its dbusmenu', { timeout }, async () => {
    const properties = await item.properties();
    assert.deepEqual(
      {
        Id: properties.Id,
        Title: properties.Title,
        Status: properties.Status,
        ItemIsMenu: properties.ItemIsMenu,
        XAyatanaLabel: properties.XAyatanaLabel,
        Menu: properties.Menu,
      },
      {
        Id: 'tray',
        Title: 'Notewell',
        Status: 'Active',
        ItemIsMenu: false,
        XAyatanaLabel: '',
        Menu: '/MenuBar',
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
        assertBadged(await item.property('IconPixmap'), base, 'a title keeps the base image');

        await invoke(app, 'main', 'update_tray', { newIcon: true });
        assertBadged(await item.property('IconPixmap'), alert, 'newIcon');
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
      await waitFor(async () => outsideBadge(await item.property('IconPixmap'), base), {
        what: 'the base image after a focus change',
      });
      assert.equal(await item.property('XAyatanaLabel'), '3 unread', 'the label stays');
      await item.activate(960, 0);
      await waitForVisibility(app, 'tray', 'hidden');

      await invoke(app, 'main', 'update_tray', { title: '' });
      assert.equal(await item.property('XAyatanaLabel'), '');
      assert.deepEqual(await item.property('IconPixmap'), base, 'no count, no badge');
    },
  );

  test(
    'hosts that show no label still see the count: in the tooltip and as a badge',
    { timeout },
    async () => {
      const base = [trayPixmap('tray-base')];
      const signals = await recordItemSignals();
      const pictures = new Map();
      try {
        for (const title of ['3 unread', '4 unread', '99 unread', '100 unread', '2500 unread']) {
          await invoke(app, 'main', 'update_tray', { title });
          const [, , tooltipTitle, tooltipText] = await item.property('ToolTip');
          assert.deepEqual([tooltipTitle, tooltipText], ['Notewell', title]);
          const pixmap = await item.property('IconPixmap');
          assertBadged(pixmap, base, title);
          pictures.set(title, JSON.stringify(pixmap));
        }
        await waitFor(() => signals.signals.filter((s) => s.member === 'NewIcon').length >= 4, {
          what: 'NewIcon for each new badge',
        });
        assert.ok(
          signals.signals.some((s) => s.member === 'NewToolTip'),
          'NewToolTip',
        );
      } finally {
        await signals.stop();
      }
      assert.equal(new Set(pictures.values()).size, 4, 'one picture per count, "99+" past 99');
      assert.equal(pictures.get('100 unread'), pictures.get('2500 unread'));

      await invoke(app, 'main', 'update_tray', { title: '' });
      assert.deepEqual(await item.property('IconPixmap'), base);
      assert.equal((await item.property('ToolTip'))[3], '');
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
    'a host that draws the exported menu (GNOME) reaches tray, "Dashboard..." and the layout',
    { timeout },
    async () => {
      const [, [rootId, rootProperties, children]] = await item.menuLayout();
      assert.deepEqual([rootId, rootProperties], [0, { 'children-display': 'submenu' }]);
      const entry = (properties) =>
        properties.type === 'separator' ? 'separator' : `${properties.label}`;
      assert.deepEqual(
        children.map(([id, properties, grandchildren]) => [id, entry(properties), grandchildren]),
        [
          [1, 'Show Tray', []],
          [2, 'separator', []],
          [3, 'Dashboard...', []],
          [4, 'separator', []],
          [5, 'Quit', []],
        ],
      );
      const ids = (id) => `([${id}], @as [])`;
      const [[[, properties]]] = await item.menuCall('GetGroupProperties', ids(3));
      assert.deepEqual(properties, { label: 'Dashboard...', enabled: true, visible: true });
      assert.deepEqual(await item.menuCall('AboutToShow', '(0,)'), [false]);
      await assert.rejects(item.menuEvent(99), { name: 'DbusError' }, 'an unknown item');

      // GNOME opens the menu on a primary click: its first entry does what Activate does.
      await hideApplication();
      await item.menuCall('AboutToShow', '(0,)');
      await item.menuEvent(1, 'opened');
      assert.equal(await visibility(app, 'tray'), 'hidden', 'opening the menu is no choice');
      // The entry carries no position: the tray goes where the pointer is, as if clicked
      // there (here: over a bottom panel).
      await execFileAsync('xdotool', ['mousemove', '1500', '1075']);
      await item.menuEvent(1);
      await waitForVisibility(app, 'tray', 'visible');
      assert.equal(await visibility(app, 'main'), 'hidden');
      const { x, y } = await app.windowRect('tray');
      assert.ok(
        Math.abs(x - 1300) <= slack && Math.abs(y - 475) <= slack,
        `tray at (${x}, ${y}), expected (1300, 475) ±${slack}`,
      );
      await item.menuEvent(1);
      await waitForVisibility(app, 'tray', 'hidden');

      await item.menuEvent(3);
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
    'toggle_tray false takes the item off the bus; true brings one fresh item, then resets it',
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

      // Shown already: the desktop keeps the same item, reset to a fresh icon's state.
      await invoke(app, 'main', 'update_tray', { title: '7 unread', newIcon: true });
      await invoke(app, 'main', 'toggle_tray', { show: true });
      assert.deepEqual(await itemNamesOf(pid), [fresh.busName]);
      assert.equal(watcher.registrations().length, registered + 1);
      assert.equal(await fresh.property('XAyatanaLabel'), '');
      assert.deepEqual(await fresh.property('IconPixmap'), [trayPixmap('tray-base')]);
      item = fresh;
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

// "Quit" as KDE reaches it (our menu after ContextMenu) and as GNOME does (the exported menu).
const quitWays = [
  [
    'the tray menu',
    async (item) => {
      await item.contextMenu(1500, 0);
      await item.chooseMenuEntry('quit');
    },
  ],
  ['the exported menu', (item) => item.menuEvent(5)],
];

for (const [way, chooseQuit] of quitWays)
  test(
    `"Quit" in ${way} ends the app at once with status 0 and keeps where main was`,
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
        await chooseQuit(new TrayItem(await watcher.waitForRegistration()));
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
