import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startFakeStatusNotifierWatcher } from './lib/fake_status_notifier_watcher.mjs';
import { pageState, recordEvents, recordedEvents } from './lib/page.mjs';
import {
  launchSignedInApp,
  startSimulator,
  storeAndOpenDashboard,
  waitForFirstSync,
} from './lib/signed_in_app.mjs';
import { waitFor } from './lib/timing.mjs';
import { TrayItem } from './lib/tray_item.mjs';

const hook = { timeout: 90_000 };
const timeout = 90_000;
// Set to a folder to keep screenshots of the tray window in both themes.
const screenshotFolder = process.env.NOTEWELL_E2E_SCREENSHOTS;
const settings = { viewMode: 'Kanban', providerView: 'github', theme: 'Light' };

// The tray's cards in screen order: id, status and the marker beside the time.
const trayCards = (app) =>
  app.call('tray', () =>
    [...document.querySelectorAll('main[data-page="tray"] [data-item-id]')].map((entry) => ({
      id: entry.dataset.itemId,
      status: entry.querySelector('[data-status]')?.dataset.status,
      marker: entry.querySelector('[data-marker]')?.dataset.marker ?? null,
    })),
  );

// The main window's board, column by column: ids in screen order.
const boardColumns = (app) =>
  app.call('main', () =>
    Object.fromEntries(
      [...document.querySelectorAll('[data-column]')].map((column) => [
        column.dataset.column,
        [...column.querySelectorAll('[data-item-id]')].map((entry) => entry.dataset.itemId),
      ]),
    ),
  );

const visibility = async (app, label) => (await pageState(app, label)).visibility;
const waitForVisibility = (app, label, expected) =>
  waitFor(async () => (await visibility(app, label)) === expected, {
    what: `${label} to be ${expected}`,
  });

// Opens the card's actions as the pointer does and presses the button named `name`.
function pressCardButton(app, id, name) {
  return app.call(
    'tray',
    async (itemId, buttonName) => {
      const entry = document.querySelector(`main[data-page="tray"] [data-item-id="${itemId}"]`);
      entry.querySelector('[role="toolbar"]').dispatchEvent(new MouseEvent('mouseenter'));
      for (let turn = 0; turn < 50; turn++) {
        const button = entry.querySelector(`[role="toolbar"] button[aria-label="${buttonName}"]`);
        if (button) {
          button.click();
          return;
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      throw new Error(`no button "${buttonName}" on ${itemId}`);
    },
    id,
    name,
  );
}

// From now on the tray page counts "notifications" events and notes how many had arrived
// when its list of cards first changed (each new list brings new cards).
const watchTrayList = (app) =>
  app.call('tray', async () => {
    const probe = { events: 0, eventsAtFirstChange: null };
    window.__trayProbe = probe;
    await window.__NOTEWELL__.listen('notifications', () => (probe.events += 1));
    const list = document.querySelector('main[data-page="tray"] .list');
    new MutationObserver((_, observer) => {
      probe.eventsAtFirstChange = probe.events;
      observer.disconnect();
    }).observe(list, { childList: true });
  });

const patchCount = async (sim) => {
  const { routes } = await sim.stats();
  return Object.entries(routes)
    .filter(([route]) => route.startsWith('PATCH /notifications/threads'))
    .reduce((sum, [, entry]) => sum + entry.total, 0);
};

describe('the tray window mirrors the signed-in dashboard', () => {
  let sim;
  let watcher;
  let app;

  async function launch(profile) {
    const registered = watcher.registrations().length;
    app = await launchSignedInApp(sim, { profile, settings });
    await watcher.waitForRegistration(registered + 1);
    await waitForFirstSync(app);
  }

  // Each start of the dashboard puts a fresh icon in the tray.
  const icon = () => new TrayItem(watcher.registrations().at(-1));

  // The board's columns joined in the tray's order, once the tray shows that list.
  async function waitForTrayInStep() {
    return waitFor(
      async () => {
        const board = await boardColumns(app);
        const expected = [...board.Pinned, ...board.Unread, ...board.Read];
        const cards = await trayCards(app);
        const shown = cards.map((card) => card.id);
        return expected.length > 0 && JSON.stringify(shown) === JSON.stringify(expected) && cards;
      },
      { what: "the tray to list the board's items", timeout: 20_000 },
    );
  }

  // "Dashboard..." from the menu, then a click on the icon: tray shown over main.
  async function showTray() {
    if ((await visibility(app, 'tray')) === 'visible') return;
    await icon().contextMenu(1500, 0);
    await icon().chooseMenuEntry('dashboard');
    await waitForVisibility(app, 'main', 'visible');
    await icon().activate(960, 0);
    await waitForVisibility(app, 'tray', 'visible');
  }

  // A second click hides tray and the whole application with it.
  async function hideApplication() {
    await showTray();
    await icon().activate(960, 0);
    await waitForVisibility(app, 'tray', 'hidden');
    await waitForVisibility(app, 'main', 'hidden');
  }

  before(async () => {
    sim = await startSimulator();
    watcher = await startFakeStatusNotifierWatcher();
    await launch();
  }, hook);
  after(async () => {
    await app?.stop();
    await watcher?.stop();
    await sim?.stop();
  }, hook);

  test(
    'the main window\'s "notifications" and "settings" events reach the tray',
    { timeout },
    async () => {
      const cards = await waitForTrayInStep();
      assert.ok(cards.length > 5, `the demo's items in the tray (${cards.length})`);
      const tags = () =>
        app.call(
          'tray',
          () => document.querySelectorAll('main[data-page="tray"] .priority').length,
        );
      assert.ok((await tags()) > 0, 'priority tags shown');

      await storeAndOpenDashboard(app, { settings: { ...settings, showPriority: false } });
      await waitForFirstSync(app);
      await waitFor(async () => (await tags()) === 0, { what: 'the tray to hide priority tags' });
      await storeAndOpenDashboard(app, { settings });
      await waitForFirstSync(app);
      await waitFor(async () => (await tags()) > 0, { what: 'the tray to show priority tags' });
    },
  );

  test(
    "pinning in the tray waits for the main window's list, which puts it first, pinned, " +
      'in the Pinned column, and it survives a restart',
    { timeout: 180_000 },
    async () => {
      const cards = await waitForTrayInStep();
      assert.equal(cards.filter((card) => card.status === 'pinned').length, 0);
      const target = cards.find((card) => card.status === 'unread' && card !== cards[0]);
      assert.ok(target, 'an unread item that is not first');
      assert.equal(target.marker, 'unread');

      await watchTrayList(app);
      await pressCardButton(app, target.id, 'Pin');
      const unchanged = await trayCards(app);
      assert.deepEqual(unchanged, cards, 'the tray changes nothing itself');

      const pinnedFirst = (list) => list[0]?.id === target.id && list[0].marker === 'pinned';
      await waitFor(async () => pinnedFirst(await trayCards(app)), {
        what: 'the tray to show the item first, pinned',
      });
      const probe = await app.call('tray', () => window.__trayProbe);
      assert.ok(probe.eventsAtFirstChange >= 1, 'the list changed only with an event');
      assert.deepEqual((await boardColumns(app)).Pinned, [target.id]);

      const profile = app.profile;
      await app.stop();
      await launch(profile);
      await waitFor(async () => (await boardColumns(app)).Pinned?.[0] === target.id, {
        what: 'the Pinned column after a restart',
      });
      await waitFor(async () => pinnedFirst(await trayCards(app)), {
        what: 'the tray after a restart',
      });
    },
  );

  test('hidden and shown again, the tray opens at the top of its list', { timeout }, async () => {
    await waitForTrayInStep();
    await showTray();
    const scrollTop = () =>
      app.call('tray', () => document.querySelector('main[data-page="tray"] .viewport').scrollTop);
    await app.call('tray', () =>
      document.querySelector('main[data-page="tray"] .viewport').scrollTo({ top: 800 }),
    );
    await waitFor(async () => (await scrollTop()) > 0, { what: 'the list to scroll down' });

    await hideApplication();
    await showTray();
    assert.equal(await scrollTop(), 0);

    if (screenshotFolder) {
      fs.mkdirSync(screenshotFolder, { recursive: true });
      for (const theme of ['light', 'dark']) {
        await app.call(
          'tray',
          (value) => window.__NOTEWELL__.emit('theme', { theme: value }),
          theme,
        );
        await waitFor(
          async () =>
            (await app.call('tray', () => document.documentElement.dataset.theme)) === theme,
          { what: `the ${theme} theme` },
        );
        await new Promise((resolve) => setTimeout(resolve, 500));
        await app.switchTo('tray');
        const png = await app.session.command('GET', '/screenshot');
        fs.writeFileSync(path.join(screenshotFolder, `tray-${theme}.png`), png, 'base64');
      }
    }
  });

  test(
    'mark read from the tray with the main window hidden and no card of the item on its ' +
      'screen: done, and GitHub is told',
    { timeout },
    async () => {
      await recordEvents(app, 'tray', 'notifications');
      await storeAndOpenDashboard(app, { settings });
      await waitForFirstSync(app);
      const cards = await waitForTrayInStep();
      const target = cards.find((card) => card.status === 'unread');
      assert.ok(target, 'an unread item');
      const boardList = (await recordedEvents(app, 'tray', 'notifications')).at(-1).payload;

      // The GitLab view without a GitLab account shows a sign-in prompt: no board, no card,
      // while the GitHub items stay in the main window's stores. The tray keeps the list the
      // board sent last.
      await storeAndOpenDashboard(app, { settings: { ...settings, providerView: 'gitlab' } });
      await waitFor(
        () => app.call('main', () => !!document.querySelector('[data-body="gitlab-login"]')),
        { what: 'the sign-in prompt' },
      );
      await waitForFirstSync(app);
      await app.call('main', (list) => window.__NOTEWELL__.emit('notifications', list), boardList);
      await waitFor(async () => (await trayCards(app)).some((card) => card.id === target.id), {
        what: 'the tray to show the board list again',
      });
      await hideApplication();
      assert.equal(
        await app.call(
          'main',
          (id) => !!document.querySelector(`[data-item-id="${id}"]`),
          target.id,
        ),
        false,
        'no card of the item in the main window',
      );

      const patchesBefore = await patchCount(sim);
      await pressCardButton(app, target.id, 'Mark as read');
      const storedStatus = () =>
        app.call(
          'main',
          (id) =>
            JSON.parse(localStorage.getItem('github-notifications') ?? '[]').find(
              (entry) => entry.id === id,
            )?.status,
          target.id,
        );
      await waitFor(async () => (await storedStatus()) === 'read', {
        what: 'the item to be read in the main window',
      });
      await waitFor(async () => (await patchCount(sim)) === patchesBefore + 1, {
        what: 'GitHub to be told',
      });
      const token = await app.call('main', () =>
        JSON.parse(localStorage.getItem('github-access-token')),
      );
      const thread = await fetch(`${sim.base}/notifications/threads/${target.id}`, {
        headers: { authorization: `Bearer ${token}` },
      }).then((response) => response.json());
      assert.equal(thread.unread, false);

      await storeAndOpenDashboard(app, { settings });
      await waitForFirstSync(app);
      const back = await waitForTrayInStep();
      assert.equal(back.find((card) => card.id === target.id)?.status, 'read');
      assert.equal(await patchCount(sim), patchesBefore + 1, 'told once');
    },
  );

  test(
    'an empty list shows the placeholder; a "theme" event switches at once',
    { timeout },
    async () => {
      const emit = (name, payload) =>
        app.call('tray', (...args) => window.__NOTEWELL__.emit(...args), name, payload);
      const placeholder = () =>
        app.call('tray', () =>
          document.querySelector('main[data-page="tray"]').textContent.replace(/\s+/g, ' ').trim(),
        );
      await emit('notifications', { notifications: [] });
      await waitFor(
        async () => (await placeholder()) === 'No notifications to display Well done!',
        {
          what: 'the placeholder',
        },
      );

      const background = () =>
        app.call('tray', () => ({
          theme: document.documentElement.dataset.theme,
          color: getComputedStyle(document.body).backgroundColor,
        }));
      await emit('theme', { theme: 'light' });
      const light = await waitFor(async () => {
        const now = await background();
        return now.theme === 'light' && now;
      });
      await emit('theme', { theme: 'dark' });
      const dark = await waitFor(
        async () => {
          const now = await background();
          return now.theme === 'dark' && now;
        },
        { what: 'the dark theme', timeout: 2_000 },
      );
      assert.notEqual(dark.color, light.color);
    },
  );
});
