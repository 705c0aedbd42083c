import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { signInDemoUser } from './lib/simulator.mjs';
import { startSimSuite } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 90_000;

// Stands in for the desktop shell, so that the page raises native notifications, and
// records them. Without a worker the sync tick runs on the page's (fake) clock.
function actAsDesktopShell() {
  window.notified = [];
  window.__NOTEWELL__ = {
    windowLabel: 'main',
    invoke: async () => null,
    listen: async () => () => {},
    emit: async () => null,
    open: async () => null,
    platform: async () => 'linux',
  };
  window.Notification = class {
    static permission = 'granted';
    static requestPermission = async () => 'granted';
    constructor(title) {
      window.notified.push(title);
    }
  };
  window.Worker = undefined;
}

describe('the sidebar against the simulator', () => {
  let suite;
  let context;
  let page;

  before(async () => {
    suite = await startSimSuite();
  }, hook);

  after(() => suite?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await suite.browser.newContext({ viewport: { width: 1280, height: 900 } });
    context.setDefaultTimeout(20_000);
    page = await context.newPage();
  }, hook);

  async function openDashboard() {
    await signInDemoUser(page, {
      ui: suite.ui,
      sim: suite.sim,
      settings: { providerView: 'github' },
    });
    await page.goto(`${suite.ui.url}/dashboard`);
    // The person list exists once the first sync has ended.
    await page.locator('[data-filter-section="Persons"] [data-filter-row]').first().waitFor();
  }

  const row = (name) => page.locator(`aside[data-sidebar] [data-filter-row="${name}"]`);
  const count = async (name) => Number(await row(name).locator('[data-count]').textContent());
  const shownCards = () =>
    page
      .locator('section[data-column]')
      .evaluateAll((columns) =>
        columns.reduce((sum, column) => sum + Number(column.dataset.count), 0),
      );
  const activeTypes = () =>
    page
      .locator('[data-filter-section="Types"] [data-filter-row]')
      .evaluateAll((rows) =>
        rows
          .filter((entry) => entry.dataset.active === 'true')
          .map((entry) => entry.dataset.filterRow),
      );
  const storedItems = () =>
    page.evaluate(() => JSON.parse(localStorage.getItem('github-notifications') ?? '[]'));

  test('Alt-click keeps one type; a plain click adds another', { timeout }, async () => {
    await openDashboard();
    const issues = await count('Issues');
    const commits = await count('Commits');
    assert.ok(issues > 0 && commits > 0, `issues ${issues}, commits ${commits}`);

    await row('Issues')
      .locator('button')
      .first()
      .click({ modifiers: ['Alt'] });
    assert.deepEqual(await activeTypes(), ['Issues']);
    await page.waitForFunction((expected) => {
      const columns = [...document.querySelectorAll('section[data-column]')];
      return columns.reduce((sum, column) => sum + Number(column.dataset.count), 0) === expected;
    }, issues);

    await row('Commits').locator('button').first().click();
    assert.deepEqual(await activeTypes(), ['Issues', 'Commits']);
    assert.equal(await shownCards(), issues + commits);
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('type-filters'))), [
      false,
      true,
      true,
      false,
      false,
      false,
    ]);
  });

  test(
    'a muted person keeps their items on screen; their new items arrive read and silent',
    { timeout },
    async () => {
      await context.addInitScript(actAsDesktopShell);
      await page.clock.install();
      await openDashboard();
      const shownBefore = await shownCards();

      // The person with the most items.
      const muted = await page
        .locator('[data-filter-section="Persons"] [data-filter-row]')
        .first()
        .getAttribute('data-filter-row');
      await row(muted).hover();
      await row(muted)
        .getByRole('button', { name: `Mute ${muted}` })
        .click();
      assert.equal(await row(muted).getAttribute('data-muted'), 'true');
      assert.equal(await row(muted).getAttribute('data-active'), 'true');
      assert.equal(await shownCards(), shownBefore, 'muting hides nothing');

      const before = new Map((await storedItems()).map((item) => [item.id, item]));
      const isNew = (item) => before.get(item.id)?.time !== item.time;
      // Every kind of activity happens within seven ticks; the next periodic sync fetches it.
      await suite.sim.tick(7);
      await page.clock.runFor(62_000);
      await page.waitForFunction(
        (known) => {
          const items = JSON.parse(localStorage.getItem('github-notifications') ?? '[]');
          return items.some((item) => known[item.id] !== item.time);
        },
        Object.fromEntries([...before].map(([id, item]) => [id, item.time])),
      );
      // The sync's requests take real time while the page's clock stands still: move the clock
      // on in small steps until the sync has ended, then for the write after its last frame.
      const syncEnd = Date.now() + 20_000;
      while (
        (await page.locator('header.header [role="status"]').getAttribute('data-sync')) ===
        'syncing'
      ) {
        assert.ok(Date.now() < syncEnd, 'the periodic sync ends');
        await page.clock.runFor(100);
      }
      await page.clock.runFor(1_000);
      const arrived = (await storedItems()).filter(isNew);
      const theirs = arrived.filter((item) => item.author?.login === muted);
      const others = arrived.filter((item) => item.author && item.author.login !== muted);
      assert.ok(theirs.length > 0, `no new activity by ${muted} among ${arrived.length} items`);
      // A muted item keeps the status it had; one never seen before arrives read.
      assert.deepEqual(
        theirs.map((item) => [item.id, item.status]),
        theirs.map((item) => [item.id, before.get(item.id)?.status ?? 'read']),
      );
      assert.ok(
        others.some((item) => item.status === 'unread'),
        'other people’s activity arrives unread',
      );

      const notified = await page.evaluate(() => window.notified);
      const cards = await page.evaluate(() =>
        Object.fromEntries(
          [...document.querySelectorAll('[data-item-id]')].map((card) => [
            card.dataset.itemId,
            card.textContent ?? '',
          ]),
        ),
      );
      const announced = (item) => (cards[item.id] ?? '').includes(notified[0]);
      assert.equal(notified.length, 1, 'one notification for the sync');
      assert.ok(others.some(announced), `${notified[0]} is someone else's`);
      assert.ok(!theirs.some(announced), `${notified[0]} is by ${muted}`);
    },
  );
});
