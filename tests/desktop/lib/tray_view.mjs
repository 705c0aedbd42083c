// The tray window's list beside the main window's board, with the app signed in against the
// simulator and a StatusNotifierWatcher on the bus, so that a test can click the tray icon.
import { startFakeStatusNotifierWatcher } from './fake_status_notifier_watcher.mjs';
import { pageState } from './page.mjs';
import { launchSignedInApp, startSimulator, waitForFirstSync } from './signed_in_app.mjs';
import { waitFor } from './timing.mjs';
import { TrayItem } from './tray_item.mjs';

export const traySettings = { viewMode: 'Kanban', providerView: 'github', theme: 'Light' };

// The tray's cards in screen order: id, status and the marker beside the time.
export const trayCards = (app) =>
  app.call('tray', () =>
    [...document.querySelectorAll('main[data-page="tray"] [data-item-id]')].map((entry) => ({
      id: entry.dataset.itemId,
      status: entry.querySelector('[data-status]')?.dataset.status,
      marker: entry.querySelector('[data-marker]')?.dataset.marker ?? null,
    })),
  );

// The main window's board, column by column: ids in screen order.
export const boardColumns = (app) =>
  app.call('main', () =>
    Object.fromEntries(
      [...document.querySelectorAll('[data-column]')].map((column) => [
        column.dataset.column,
        [...column.querySelectorAll('[data-item-id]')].map((entry) => entry.dataset.itemId),
      ]),
    ),
  );

export const visibility = async (app, label) => (await pageState(app, label)).visibility;

export const waitForVisibility = (app, label, expected) =>
  waitFor(async () => (await visibility(app, label)) === expected, {
    what: `${label} to be ${expected}`,
  });

// Opens a tray card's actions as the pointer does and presses the button named `name`.
export function pressCardButton(app, id, name) {
  return app.call(
    'tray',
    async (itemId, buttonName) => {
      const entry = document.querySelector(`main[data-page="tray"] [data-item-id="${itemId}"]`);
      if (!entry) throw new Error(`no card ${itemId} in the tray`);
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

// Thread read marks GitHub has received from the app.
export async function patchCount(sim) {
  const { routes } = await sim.stats();
  return Object.entries(routes)
    .filter(([route]) => route.startsWith('PATCH /notifications/threads'))
    .reduce((sum, [, entry]) => sum + entry.total, 0);
}

// With `openTrayPage` each start loads the tray page in its hidden window, as the first show
// would; without it the page waits for that show. `settings` are the signed-in user's.
export async function startTrayView({ openTrayPage = true, settings = traySettings } = {}) {
  const sim = await startSimulator();
  const watcher = await startFakeStatusNotifierWatcher();
  const world = {
    sim,
    watcher,
    app: undefined,

    async launch(profile) {
      const registered = watcher.registrations().length;
      world.app = await launchSignedInApp(sim, { profile, settings });
      await watcher.waitForRegistration(registered + 1);
      await waitForFirstSync(world.app);
      if (openTrayPage) await world.app.openTrayPage();
    },

    async restart() {
      const { profile } = world.app;
      await world.app.stop();
      await world.launch(profile);
    },

    // Each start of the app puts a fresh icon in the tray.
    icon: () => new TrayItem(watcher.registrations().at(-1)),

    // The tray's cards once they list the board's columns joined in the tray's order.
    waitForTrayInStep() {
      return waitFor(
        async () => {
          const board = await boardColumns(world.app);
          const expected = [
            ...(board.Pinned ?? []),
            ...(board.Unread ?? []),
            ...(board.Read ?? []),
          ];
          const cards = await trayCards(world.app);
          const shown = cards.map((card) => card.id);
          return expected.length > 0 && JSON.stringify(shown) === JSON.stringify(expected) && cards;
        },
        { what: "the tray to list the board's items", timeout: 20_000 },
      );
    },

    // "Dashboard..." from the menu, then a click on the icon: tray shown over main.
    async showTray() {
      const { app } = world;
      if ((await visibility(app, 'tray')) === 'visible') return;
      await world.icon().contextMenu(1500, 0);
      await world.icon().chooseMenuEntry('dashboard');
      await waitForVisibility(app, 'main', 'visible');
      await world.icon().activate(960, 0);
      await waitForVisibility(app, 'tray', 'visible');
    },

    // A second click hides tray and the whole application with it.
    async hideApplication() {
      await world.showTray();
      await world.icon().activate(960, 0);
      await waitForVisibility(world.app, 'tray', 'hidden');
      await waitForVisibility(world.app, 'main', 'hidden');
    },

    async stop() {
      await world.app?.stop();
      await watcher.stop();
      await sim.stop();
    },
  };
  try {
    await world.launch();
  } catch (error) {
    await world.stop().catch(() => {});
    throw error;
  }
  return world;
}
