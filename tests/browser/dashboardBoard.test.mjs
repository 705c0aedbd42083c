import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import {
  ada,
  adaToken,
  centreOf,
  column,
  expectCount,
  openDashboard,
  storedValue,
  webUrl,
  workflowThread,
} from './lib/dashboardPage.mjs';
import { startSuiteServers } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;

describe('the dashboard board', () => {
  let servers;
  let context;
  let page;

  before(async () => {
    servers = await startSuiteServers({
      github: {
        usersByToken: { [adaToken]: ada },
        threads: [workflowThread('101', 1), workflowThread('102', 2)],
      },
      webUrl,
    });
  }, hook);

  after(() => servers?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await servers.browser.newContext({ viewport: { width: 1200, height: 800 } });
    context.setDefaultTimeout(10_000);
    page = await context.newPage();
  }, hook);

  const allButton = (title) =>
    column(page, title).getByRole('button', { name: 'All', exact: true });

  test('the "All" buttons exist only on columns with items', { timeout }, async () => {
    await openDashboard(page, servers.ui);
    await expectCount(page, 'Unread', 2);
    assert.equal(await allButton('Pinned').count(), 0, 'Pinned never has one');
    assert.equal(await allButton('Read').count(), 0, 'the empty Read column has none');

    await allButton('Unread').click();
    await expectCount(page, 'Read', 2);
    await expectCount(page, 'Unread', 0);
    assert.equal(await allButton('Unread').count(), 0, 'the emptied Unread column has none');

    await allButton('Read').click();
    await expectCount(page, 'Read', 0);
    assert.equal(await page.getByRole('button', { name: 'All', exact: true }).count(), 0);
    await page.getByRole('button', { name: 'Done (2)' }).waitFor();
  });

  test(
    'the List view has one list, no draggable entries and no "All" buttons',
    { timeout },
    async () => {
      await openDashboard(page, servers.ui, { settings: { viewMode: 'List' } });
      await page.locator('[data-view="List"] [data-item-id="102"]').waitFor();
      assert.equal(await page.locator('section[data-column]').count(), 0);
      assert.equal(await page.locator('[data-entry-id]').count(), 0);
      assert.equal(await page.getByRole('button', { name: 'All', exact: true }).count(), 0);
    },
  );

  test(
    'stacked groups are hovered by height: a drop far right of Pinned, at its height, pins',
    { timeout },
    async () => {
      await openDashboard(page, servers.ui, { settings: { viewMode: 'Kanban (vertical)' } });
      await expectCount(page, 'Unread', 2);
      const card = column(page, 'Unread').locator('[data-entry-id="101"] .top');
      const from = await centreOf(card);
      const pinned = await column(page, 'Pinned').locator('.list').boundingBox();
      assert.ok(pinned);
      const width = page.viewportSize().width;
      // Right of the group's box, past the window's scrollbar gutter.
      const to = { x: width - 2, y: pinned.y + pinned.height / 2 };
      assert.ok(to.x > pinned.x + pinned.width, 'the pointer is outside the group sideways');
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 15 });
      await column(page, 'Pinned').locator('.drop-zone.hovered').waitFor();
      // Dragged far sideways, the card shown is clipped by no scrolling area around the board.
      const clippedBy = await page.evaluate(() => {
        const shown = [...document.querySelectorAll('article.dragged')].filter((card) =>
          card.checkVisibility({ visibilityProperty: true }),
        );
        if (shown.length !== 1) return `${shown.length} dragged cards shown`;
        const clipping = [];
        for (let node = shown[0].parentElement; node; node = node.parentElement) {
          if (getComputedStyle(node).overflow !== 'visible') clipping.push(node.className);
        }
        return clipping.join(', ');
      });
      assert.equal(clippedBy, '');
      await page.mouse.up();
      await expectCount(page, 'Pinned', 1);
      await expectCount(page, 'Unread', 1);
      await column(page, 'Pinned').locator('[data-entry-id="101"]').waitFor();
    },
  );

  test(
    '"Show sidebar" brings the hidden sidebar back; the page itself never scrolls',
    { timeout },
    async () => {
      await openDashboard(page, servers.ui, { settings: { sidebarHidden: true } });
      const sidebar = page.locator('[data-sidebar]');
      assert.ok((await sidebar.boundingBox()).x < 0, 'the sidebar is out of view');
      await page.getByRole('button', { name: 'Show sidebar' }).click();
      await page.locator('[data-show-sidebar]').waitFor({ state: 'detached' });
      await page.waitForFunction(
        () => document.querySelector('[data-sidebar]').getBoundingClientRect().x === 0,
      );
      assert.equal((await storedValue(page, 'settings'))?.sidebarHidden, false);
      await page.mouse.move(600, 60);
      await page.mouse.wheel(300, 800);
      const scroll = await page.evaluate(() => {
        const root = document.scrollingElement;
        return [root.scrollWidth, root.scrollHeight, root.scrollLeft, root.scrollTop];
      });
      assert.deepEqual(scroll, [1200, 800, 0, 0]);
    },
  );

  test(
    'with GitLab in view and no GitLab account, the body asks to sign in to GitLab',
    { timeout },
    async () => {
      await openDashboard(page, servers.ui);
      await expectCount(page, 'Unread', 2);
      await page.getByRole('tab', { name: 'GitLab' }).click();
      const prompt = page.locator('[data-body="gitlab-login"]');
      await prompt
        .getByText('Manage your GitHub and GitLab notifications at the same time.')
        .waitFor();
      await prompt.getByText('Log in to Gitlab').waitFor();
      assert.equal(await page.locator('section[data-column]').count(), 0, 'no board behind it');
    },
  );
});

describe('dragging out of a scrolled Kanban column', () => {
  let servers;

  before(async () => {
    const threads = Array.from({ length: 12 }, (_, index) =>
      workflowThread(String(300 + index), index + 1),
    );
    servers = await startSuiteServers({
      github: { usersByToken: { [adaToken]: ada }, threads },
      webUrl,
    });
  }, hook);

  after(() => servers?.close(), hook);

  test('nothing moves on screen and the column header stays uncovered', { timeout }, async () => {
    const context = await servers.browser.newContext({ viewport: { width: 1200, height: 700 } });
    context.setDefaultTimeout(10_000);
    const page = await context.newPage();
    try {
      await openDashboard(page, servers.ui);
      await expectCount(page, 'Unread', 12);
      const unread = column(page, 'Unread');
      await unread.locator('.list').evaluate((list) => (list.scrollTop = 400));
      const dragged = unread.locator('[data-entry-id="305"]');
      const neighbour = unread.locator('[data-entry-id="306"]');
      const before = {
        card: await dragged.boundingBox(),
        neighbour: await neighbour.boundingBox(),
      };
      const from = await centreOf(dragged.locator('.top'));
      const to = await centreOf(column(page, 'Pinned').locator('.list'));
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 10 });
      await column(page, 'Pinned').locator('.drop-zone.hovered').waitFor();

      const shown = await page.locator('[data-drag-ghost]').boundingBox();
      const drift = Math.max(
        Math.abs(shown.x - before.card.x - (to.x - from.x)),
        Math.abs(shown.y - before.card.y - (to.y - from.y)),
      );
      assert.ok(drift < 1, `the card follows the pointer from where it was (${drift} px off)`);
      assert.deepEqual(await neighbour.boundingBox(), before.neighbour, 'the others stay put');
      const cursor = await page.evaluate(
        ({ x, y }) => getComputedStyle(document.elementFromPoint(x, y)).cursor,
        to,
      );
      assert.equal(cursor, 'grabbing');
      const header = await centreOf(unread.locator('header h2'));
      const hit = await page.evaluate(
        ({ x, y }) => document.elementFromPoint(x, y)?.closest('header, [data-entry-id]')?.tagName,
        header,
      );
      assert.equal(hit, 'HEADER', 'no scrolled-off card covers the header');
      await page.mouse.up();
      await expectCount(page, 'Pinned', 1);
    } finally {
      await context.close();
    }
  });
});
