import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { storeAndOpenDashboard, waitForFirstSync } from './lib/signed_in_app.mjs';
import { waitFor } from './lib/timing.mjs';
import { startTrayView, traySettings } from './lib/tray_view.mjs';

const hook = { timeout: 90_000 };
const timeout = 60_000;
// Set to a folder to keep screenshots of the tray window in both themes.
const screenshotFolder = process.env.NOTEWELL_E2E_SCREENSHOTS;

describe('the tray window mirrors the signed-in dashboard', () => {
  let world;
  before(async () => {
    world = await startTrayView({ openTrayPage: false });
  }, hook);
  after(() => world?.stop(), hook);

  test(
    "the tray page loads at the window's first show and lists the board's items at once",
    { timeout },
    async (t) => {
      const { app } = world;
      assert.equal(await app.trayPageLoaded(), false, 'no tray page before the first show');
      await world.showTray();
      const shownAt = Date.now();
      const cards = await world.waitForTrayInStep();
      t.diagnostic(`the list was shown ${Date.now() - shownAt} ms after the window`);
      assert.ok(cards.length > 5, `the demo's items in the tray (${cards.length})`);
      const { width, height } = await app.windowRect('tray');
      assert.deepEqual({ width, height }, { width: 400, height: 600 });
      await world.hideApplication();
    },
  );

  test(
    'the main window\'s "notifications" and "settings" events reach the tray',
    { timeout },
    async () => {
      const { app } = world;
      const cards = await world.waitForTrayInStep();
      assert.ok(cards.length > 5, `the demo's items in the tray (${cards.length})`);
      const tags = () =>
        app.call(
          'tray',
          () => document.querySelectorAll('main[data-page="tray"] .priority').length,
        );
      assert.ok((await tags()) > 0, 'priority tags shown');

      await storeAndOpenDashboard(app, { settings: { ...traySettings, showPriority: false } });
      await waitForFirstSync(app);
      await waitFor(async () => (await tags()) === 0, { what: 'the tray to hide priority tags' });
      await storeAndOpenDashboard(app, { settings: traySettings });
      await waitForFirstSync(app);
      await waitFor(async () => (await tags()) > 0, { what: 'the tray to show priority tags' });
    },
  );

  test(
    'shown, the tray keeps its font; hidden and shown again, it opens at the top',
    { timeout },
    async () => {
      const { app } = world;
      await world.waitForTrayInStep();
      await world.showTray();
      const scrollTop = () =>
        app.call(
          'tray',
          () => document.querySelector('main[data-page="tray"] .viewport').scrollTop,
        );
      await app.call('tray', () =>
        document.querySelector('main[data-page="tray"] .viewport').scrollTo({ top: 800 }),
      );
      await waitFor(async () => (await scrollTop()) > 0, { what: 'the list to scroll down' });

      await world.hideApplication();
      await world.showTray();
      assert.equal(await scrollTop(), 0);

      const fontSize = await app.call(
        'tray',
        () => `${innerWidth} ${getComputedStyle(document.documentElement).fontSize}`,
      );
      assert.equal(fontSize, '400 15px', 'the narrow window keeps the 15px root font');

      if (!screenshotFolder) return;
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
    },
  );

  test(
    'an empty list shows the placeholder; a "theme" event switches at once',
    { timeout },
    async () => {
      const { app } = world;
      const emit = (name, payload) =>
        app.call('tray', (...args) => window.__NOTEWELL__.emit(...args), name, payload);
      const text = () =>
        app.call('tray', () =>
          document.querySelector('main[data-page="tray"]').textContent.replace(/\s+/g, ' ').trim(),
        );
      await emit('notifications', { notifications: [] });
      await waitFor(async () => (await text()) === 'No notifications to display Well done!', {
        what: 'the placeholder',
      });

      const look = () =>
        app.call('tray', () => ({
          theme: document.documentElement.dataset.theme,
          color: getComputedStyle(document.body).backgroundColor,
        }));
      const themed = (theme) =>
        waitFor(
          async () => {
            const now = await look();
            return now.theme === theme && now;
          },
          { what: `the ${theme} theme`, timeout: 2_000 },
        );
      await emit('theme', { theme: 'light' });
      const light = await themed('light');
      await emit('theme', { theme: 'dark' });
      const dark = await themed('dark');
      assert.notEqual(dark.color, light.color);
    },
  );
});
