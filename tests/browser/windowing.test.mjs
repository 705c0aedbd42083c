import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startSuiteServers } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 60_000;
const ada = { login: 'ada', name: 'Ada Lovelace', avatar_url: '' };
const webUrl = 'http://127.0.0.1:9';
const count = 1000;

// Newest first, all unread (nothing stored yet): one column of 1,000. Titles of three
// lengths give cards of different heights.
const threads = Array.from({ length: count }, (_, index) => ({
  id: String(100_000 + index),
  unread: true,
  reason: 'ci_activity',
  updated_at: new Date(Date.now() - (index + 1) * 60_000).toISOString(),
  subject: {
    title: `Run ${index} ${'of a workflow that failed on a long branch name '.repeat(index % 3)}`,
    url: null,
    type: 'CheckSuite',
  },
  repository: {
    id: 1,
    full_name: 'ada/engine',
    html_url: `${webUrl}/ada/engine`,
    private: false,
    owner: { login: 'ada', avatar_url: '', type: 'User' },
  },
}));
const first = '100000';
const second = '100001';
const last = String(100_000 + count - 1);
const unreadList = 'section[data-column="Unread"] > .list';

describe('long lists draw only the cards near their view', () => {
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
    ({ ui, browser } = servers);
  }, hook);

  after(() => servers?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    context.setDefaultTimeout(20_000);
    page = await context.newPage();
  }, hook);

  async function open(viewMode) {
    await page.goto(`${ui.url}/tray`);
    await page.evaluate(
      (stored) => {
        localStorage.setItem('github-user', JSON.stringify({ name: 'Ada', login: 'ada' }));
        localStorage.setItem('github-access-token', JSON.stringify('e2e-token'));
        localStorage.setItem('settings', JSON.stringify(stored));
      },
      { viewMode, notificationNumber: 50 },
    );
    await page.goto(`${ui.url}/dashboard`);
    await page.locator('[data-loading-screen]').waitFor({ state: 'detached' });
  }

  const card = (id) => page.locator(`[data-item-id="${id}"] > [data-card]`);
  const drawnCards = () => page.locator('[data-card]').count();

  /** Scrolls an element to its end, again while the end moves as cards are measured. */
  async function scrollToEnd(selector) {
    await page.waitForFunction(
      (target) => {
        const element = document.querySelector(target);
        const end = element.scrollHeight - element.clientHeight;
        if (Math.abs(element.scrollTop - end) <= 1) return true;
        element.scrollTop = end;
        return false;
      },
      selector,
      { polling: 100 },
    );
  }

  async function assertInView(locator, scroller) {
    await locator.waitFor();
    const box = await locator.boundingBox();
    const view = await page.locator(scroller).boundingBox();
    assert.ok(box && view, 'both are on screen');
    assert.ok(box.y >= view.y - 1 && box.y + box.height <= view.y + view.height + 1, 'in view');
  }

  const focusedId = (id) =>
    page.waitForFunction(
      (expected) => document.activeElement?.closest('[data-item-id]')?.dataset.itemId === expected,
      id,
    );

  test(
    'Kanban: a tenth of the cards are drawn, and the column scrolls to its last one',
    { timeout },
    async () => {
      await open('Kanban');
      await page.locator(`section[data-column="Unread"][data-count="${count}"]`).waitFor();
      await card(first).waitFor();
      const drawn = await drawnCards();
      assert.ok(drawn > 5 && drawn < count / 10, `${drawn} cards drawn`);

      await scrollToEnd(unreadList);
      await assertInView(card(last), unreadList);
      assert.ok((await drawnCards()) < count / 10);
    },
  );

  test(
    'a key move to a card that is not drawn scrolls it into view and focuses it',
    { timeout },
    async () => {
      await open('Kanban');
      await card(first).waitFor();
      await page.keyboard.press('j');
      await focusedId(first);
      // Scrolled away, the focused card is no longer drawn; the keys go on from it.
      await scrollToEnd(unreadList);
      assert.equal(await card(second).count(), 0, 'the second card is not drawn');

      await page.keyboard.press('j');
      await focusedId(second);
      await assertInView(card(second), unreadList);
    },
  );

  test(
    'a card dragged out of a scrolled column lands in Pinned, and the column keeps its place',
    { timeout },
    async () => {
      await open('Kanban');
      await card(first).waitFor();
      await page.locator(unreadList).evaluate((list) => (list.scrollTop = 20_000));
      // The card under the middle of the column: drawn only because the column scrolled there.
      const listBox = await page.locator(unreadList).boundingBox();
      const id = await page.evaluate(
        ({ x, y }) => document.elementFromPoint(x, y)?.closest('[data-entry-id]')?.dataset.entryId,
        { x: listBox.x + listBox.width / 2, y: listBox.y + listBox.height / 2 },
      );
      assert.ok(id && Number(id) > 100_100, `a card far down the list (${id})`);
      const grip = page.locator(`[data-entry-id="${id}"] .top`);
      const from = await grip.boundingBox();
      const to = await page.locator('section[data-column="Pinned"] > .list').boundingBox();
      await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 15 });
      await page.mouse.up();
      await page.locator('section[data-column="Pinned"][data-count="1"]').waitFor();
      await page.locator(`section[data-column="Unread"][data-count="${count - 1}"]`).waitFor();
      await page.locator(`section[data-column="Pinned"] [data-entry-id="${id}"]`).waitFor();
      // Back from the drag, the column is scrolled where it was, and stays there.
      await page.locator(`${unreadList}:not(.unclipped)`).waitFor();
      const settled = await page.locator(unreadList).evaluate(async (list) => {
        for (let frame = 0; frame < 20; frame += 1) {
          await new Promise((done) => requestAnimationFrame(done));
        }
        return list.scrollTop;
      });
      assert.ok(Math.abs(settled - 20_000) < 200, `scrolled to ${settled}`);
    },
  );

  test('a card action adds no card out of sight in its own frame', { timeout }, async () => {
    await open('Kanban');
    // Work the frame does not need waits for it, or for 100 ms when no frame comes: on a
    // busy machine a frame later than that is no verdict, so the next card is tried.
    let attempt;
    for (const { id } of threads.slice(0, 5)) {
      const toolbar = card(id).locator('[role="toolbar"]');
      await toolbar.hover();
      await card(id).locator('button[aria-label="Mark as read"]').waitFor();
      // Taken in the frame's first animation callback: the click's task and its updates are
      // done, and nothing after the frame has run yet.
      attempt = await page.evaluate(
        ({ list, id: clicked }) =>
          new Promise((resolve) => {
            const records = [];
            const observer = new MutationObserver((found) => records.push(...found));
            observer.observe(document.querySelector(list), { childList: true });
            const start = performance.now();
            document
              .querySelector(`[data-item-id="${clicked}"] button[aria-label="Mark as read"]`)
              .click();
            requestAnimationFrame(() => {
              records.push(...observer.takeRecords());
              observer.disconnect();
              resolve({
                added: records.flatMap((record) => [...record.addedNodes]).length,
                frameMs: performance.now() - start,
              });
            });
          }),
        { list: unreadList, id },
      );
      await page.locator(`section[data-column="Read"] [data-entry-id="${id}"]`).waitFor();
      if (attempt.frameMs < 80) break;
    }
    assert.ok(attempt.frameMs < 80, `no frame came within 80 ms of a click in five tries`);
    assert.equal(attempt.added, 0, 'no card added to Unread before the frame');
  });

  test('List and Kanban (vertical): the page scrolls to the last card', { timeout }, async () => {
    for (const viewMode of ['List', 'Kanban (vertical)']) {
      await open(viewMode);
      await card(first).waitFor();
      const drawn = await drawnCards();
      assert.ok(drawn < count / 10, `${viewMode}: ${drawn} cards drawn`);
      const viewport = '.body .viewport';
      await scrollToEnd(viewport);
      await assertInView(card(last), viewport);
    }
  });
});
