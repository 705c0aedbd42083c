import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startSuiteServers } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;
const ada = { login: 'ada', name: 'Ada Lovelace', avatar_url: '' };
const webUrl = 'http://127.0.0.1:9';

const workflowRun = (id, name, minutesAgo) => ({
  id,
  unread: true,
  reason: 'ci_activity',
  updated_at: new Date(Date.now() - minutesAgo * 60_000).toISOString(),
  subject: { title: `${name} workflow run failed for main branch`, url: null, type: 'CheckSuite' },
  repository: {
    id: 1,
    full_name: 'ada/engine',
    html_url: `${webUrl}/ada/engine`,
    private: false,
    owner: { login: 'ada', avatar_url: '', type: 'User' },
  },
});

const threads = [workflowRun('101', 'Build', 1), workflowRun('102', 'Lint', 2)];

describe('dragging cards between the dashboard columns', () => {
  let github;
  let ui;
  let browser;
  let context;
  let page;
  let servers;

  before(async () => {
    servers = await startSuiteServers({
      github: { usersByToken: { 'e2e-token': ada }, threads },
      webUrl,
    });
    ({ github, ui, browser } = servers);
  }, hook);

  after(() => servers?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    context.setDefaultTimeout(10_000);
    // Every address the page opens, instead of new tabs.
    await context.addInitScript(() => {
      window.openedAddresses = [];
      window.open = (url) => {
        window.openedAddresses.push(String(url));
        return null;
      };
    });
    page = await context.newPage();
    github.requests.length = 0;
  }, hook);

  async function signInAndOpen(settings) {
    await page.goto(`${ui.url}/tray`);
    await page.evaluate(
      ({ user, stored }) => {
        localStorage.setItem('github-user', JSON.stringify(user));
        localStorage.setItem('github-access-token', JSON.stringify('e2e-token'));
        // Stored settings: not a first run, whose settings dialog would cover the board.
        localStorage.setItem('settings', JSON.stringify(stored ?? {}));
      },
      { user: { name: 'Ada', login: 'ada', avatar: '' }, stored: settings },
    );
    await page.goto(`${ui.url}/dashboard`);
    await page.locator('main[data-page="dashboard"]').waitFor();
  }

  const column = (title) => page.locator(`section[data-column="${title}"]`);
  const entry = (title, id) => column(title).locator(`[data-entry-id="${id}"]`);
  const opened = () => page.evaluate(() => window.openedAddresses);

  async function expectCounts(pinned, unread) {
    await column('Pinned')
      .and(page.locator(`[data-count="${pinned}"]`))
      .waitFor();
    await column('Unread')
      .and(page.locator(`[data-count="${unread}"]`))
      .waitFor();
  }

  /** Presses on the element's centre, moves by the given steps, and releases. */
  async function dragBy(locator, steps) {
    const box = await locator.boundingBox();
    assert.ok(box, 'the element is on screen');
    let x = box.x + box.width / 2;
    let y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (const [dx, dy] of steps) {
      x += dx;
      y += dy;
      await page.mouse.move(x, y, { steps: 5 });
    }
    await page.mouse.up();
  }

  async function centreOf(locator) {
    const box = await locator.boundingBox();
    assert.ok(box, 'the element is on screen');
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  test(
    'an Unread card dropped on Pinned is pinned, counted there, and stays after a reload',
    {
      timeout,
    },
    async () => {
      await signInAndOpen();
      await expectCounts(0, 2);
      // Grabbed by its title: released after a drag, the title opens nothing.
      const title = entry('Unread', '101').locator('.title-line');
      const from = await centreOf(title);
      const to = await centreOf(column('Pinned').locator('.list'));
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 15 });
      await page.mouse.up();

      await expectCounts(1, 1);
      await entry('Pinned', '101').waitFor();
      await entry('Unread', '101').waitFor({ state: 'detached' });
      assert.deepEqual(await opened(), []);
      assert.deepEqual(
        github.requests.filter((request) => request.method !== 'GET'),
        [],
        'pinning tells GitHub nothing',
      );

      await page.waitForFunction(() =>
        (localStorage.getItem('github-notifications') ?? '').includes('"pinned"'),
      );
      await page.reload();
      await page.locator('main[data-page="dashboard"]').waitFor();
      await expectCounts(1, 1);
      await entry('Pinned', '101').waitFor();
    },
  );

  test(
    'a 3 px drag is a click: the card stays, and only its title opens',
    {
      timeout,
    },
    async () => {
      await signInAndOpen();
      await expectCounts(0, 2);
      const place = await centreOf(entry('Unread', '102'));
      // On the card's description line, which opens nothing.
      await dragBy(entry('Unread', '102').locator('.top'), [[3, 2]]);
      await expectCounts(0, 2);
      assert.deepEqual(await centreOf(entry('Unread', '102')), place, 'the card is back in place');
      assert.deepEqual(await opened(), []);

      // Opening may also mark it read; it is never moved to where the pointer went.
      await dragBy(entry('Unread', '102').locator('.title'), [[-3, 0]]);
      await page.waitForFunction(() => window.openedAddresses.length > 0);
      assert.equal(await column('Pinned').getAttribute('data-count'), '0');
      assert.deepEqual(await opened(), [`${webUrl}/ada/engine/pull/main`]);
    },
  );

  test('the List view has no drag', { timeout }, async () => {
    await signInAndOpen({ viewMode: 'List' });
    const card = page.locator('[data-view="List"] [data-item-id="101"]');
    await card.waitFor();
    const pinned = await centreOf(card);
    await page.mouse.move(pinned.x, pinned.y);
    await page.mouse.down();
    await page.mouse.move(pinned.x, pinned.y - 300, { steps: 10 });
    assert.deepEqual(await centreOf(card), pinned, 'the card does not follow the pointer');
    await page.mouse.up();
    assert.equal(await card.locator('article').getAttribute('data-status'), 'unread');
    assert.equal(await page.locator('[data-entry-id]').count(), 0);
  });
});
