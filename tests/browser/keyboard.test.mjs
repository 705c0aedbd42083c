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

// Newest first: the Unread column shows 101, 102, 103.
const threads = [workflowRun('101', 'Build', 1), workflowRun('102', 'Lint', 2)];
threads.push(workflowRun('103', 'Deploy', 3));

describe('working the dashboard cards from the keyboard', () => {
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
    context.setDefaultTimeout(10_000);
    await context.addInitScript(() => {
      window.openedAddresses = [];
      window.open = (url) => {
        window.openedAddresses.push(String(url));
        return null;
      };
    });
    page = await context.newPage();
    await page.goto(`${ui.url}/tray`);
    await page.evaluate(
      (user) => {
        localStorage.setItem('github-user', JSON.stringify(user));
        localStorage.setItem('github-access-token', JSON.stringify('e2e-token'));
        // Stored settings: not a first run, so no settings dialog opens by itself.
        localStorage.setItem('settings', JSON.stringify({ viewMode: 'Kanban' }));
      },
      { name: 'Ada', login: 'ada', avatar: '' },
    );
    await page.goto(`${ui.url}/dashboard`);
    await column('Unread').and(page.locator('[data-count="3"]')).waitFor();
    await page.locator('[data-loading-screen]').waitFor({ state: 'detached' });
  }, hook);

  const column = (title) => page.locator(`section[data-column="${title}"]`);

  /** The focused card: its id, its column, and whether its ring shows. */
  const focused = () =>
    page.evaluate(() => {
      const active = document.activeElement;
      const card = active?.closest('[data-item-id]');
      return {
        id: card?.getAttribute('data-item-id') ?? null,
        column: active?.closest('[data-column]')?.getAttribute('data-column') ?? null,
        onCard: active?.matches('[data-card]') ?? false,
        ring: active?.matches(':focus-visible') ?? false,
      };
    });

  const statusOf = (id) =>
    page
      .locator(`section[data-column] [data-item-id="${id}"] [data-card]:not([inert] *)`)
      .getAttribute('data-status');

  async function pressExpecting(key, id, columnTitle) {
    await page.keyboard.press(key);
    await page.waitForFunction(
      ({ id, columnTitle }) => {
        const active = document.activeElement;
        return (
          active?.matches('[data-card]') &&
          active.closest('[data-item-id]')?.getAttribute('data-item-id') === id &&
          active.closest('[data-column]')?.getAttribute('data-column') === columnTitle
        );
      },
      { id, columnTitle },
    );
  }

  test('j, k and the arrows move a visible ring across the cards', { timeout }, async () => {
    await pressExpecting('j', '101', 'Unread');
    assert.equal((await focused()).ring, true, 'the focus ring shows');
    await pressExpecting('j', '102', 'Unread');
    await pressExpecting('ArrowDown', '103', 'Unread');
    await pressExpecting('ArrowDown', '103', 'Unread');
    await pressExpecting('k', '102', 'Unread');
    await pressExpecting('ArrowUp', '101', 'Unread');
    // Read the second card; it moves to Read and the focus goes with it.
    await pressExpecting('ArrowDown', '102', 'Unread');
    await pressExpecting('r', '102', 'Read');
    await column('Read').and(page.locator('[data-count="1"]')).waitFor();
    // Across the columns: Unread keeps 101 and 103, Read has 102.
    await pressExpecting('ArrowLeft', '101', 'Unread');
    await pressExpecting('ArrowRight', '102', 'Read');
    // j reads on from the end of Unread into Read.
    await pressExpecting('k', '103', 'Unread');
    await pressExpecting('j', '102', 'Read');
  });

  test(
    'p pins, d finishes, and the focus stays with the item or its neighbour',
    { timeout },
    async () => {
      await pressExpecting('j', '101', 'Unread');
      await pressExpecting('p', '101', 'Pinned');
      await column('Pinned').and(page.locator('[data-count="1"]')).waitFor();
      assert.equal(await statusOf('101'), 'pinned');
      await pressExpecting('p', '101', 'Unread');
      assert.equal(await statusOf('101'), 'unread');
      // Done leaves the board: the focus moves to the card that followed it.
      await pressExpecting('d', '102', 'Unread');
      await column('Unread').and(page.locator('[data-count="2"]')).waitFor();
      await page.locator('[data-done-trigger]').getByText('Done (1)').waitFor();
    },
  );

  test('o and Enter open the focused item as its title would', { timeout }, async () => {
    await pressExpecting('j', '101', 'Unread');
    // Opening reads an unread item first (the default setting): it moves to Read.
    await pressExpecting('o', '101', 'Read');
    await pressExpecting('k', '103', 'Unread');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.openedAddresses.length === 2);
    assert.deepEqual(await page.evaluate(() => window.openedAddresses), [
      `${webUrl}/ada/engine/pull/main`,
      `${webUrl}/ada/engine/pull/main`,
    ]);
    assert.equal(await statusOf('103'), 'read');
  });

  test(
    'keys do nothing in the search box, with a chord, or with a dialog open',
    { timeout },
    async () => {
      await pressExpecting('j', '101', 'Unread');
      const search = page.getByPlaceholder('Search');
      await search.focus();
      await page.keyboard.press('r');
      await page.keyboard.press('j');
      assert.equal(await search.inputValue(), 'rj', 'the letters are typed');
      await search.fill('');
      await column('Unread').and(page.locator('[data-count="3"]')).waitFor();
      assert.equal(await statusOf('101'), 'unread');

      await column('Unread').locator('[data-item-id="101"] [data-card]').focus();
      await page.keyboard.press('Meta+r');
      await page.keyboard.press('Alt+p');
      assert.equal(await statusOf('101'), 'unread');

      await page.locator('[data-done-trigger]').click();
      await page.locator('[role="dialog"][aria-modal="true"]').waitFor();
      await page.keyboard.press('j');
      await page.keyboard.press('r');
      await page.keyboard.press('?');
      assert.equal(await statusOf('101'), 'unread');
      assert.equal(await page.locator('[data-keyboard-help]').count(), 0);
    },
  );

  test('in the Done dialog, d restores the focused card', { timeout }, async () => {
    await pressExpecting('j', '101', 'Unread');
    await pressExpecting('d', '102', 'Unread');
    await page.locator('[data-done-trigger]').click();
    const dialog = page.locator('[role="dialog"][aria-modal="true"]');
    await dialog.locator('[data-item-id="101"]').waitFor();
    await page.keyboard.press('j');
    await page.waitForFunction(
      () => document.activeElement?.closest('[role="dialog"] [data-item-id="101"]') !== null,
    );
    await page.keyboard.press('d');
    await dialog.locator('[data-item-id="101"]').waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');
    await column('Read').locator('[data-item-id="101"]').waitFor();
  });

  test('? lists the keys and Escape closes the list', { timeout }, async () => {
    await page.keyboard.press('?');
    const help = page.locator('[data-keyboard-help]');
    await help.waitFor();
    const text = await help.innerText();
    for (const words of ['Next card', 'Mark as read', 'Pin or unpin', 'Mute or unmute']) {
      assert.ok(text.includes(words), `the list names "${words}"`);
    }
    await page.keyboard.press('Escape');
    await help.waitFor({ state: 'detached' });
  });

  test('cards are Tab stops and every icon button in them has a name', { timeout }, async () => {
    await page.locator('[data-view]').click({ position: { x: 5, y: 5 } });
    let steps = 0;
    while (!(await focused()).onCard && steps < 40) {
      await page.keyboard.press('Tab');
      steps += 1;
    }
    assert.equal((await focused()).onCard, true, 'Tab reaches a card');
    assert.equal((await focused()).ring, true);
    // Keyboard focus opens the card's actions, so Tab goes on into its buttons.
    const card = page.locator('[data-card]:focus');
    await card.locator('[role="toolbar"] button').first().waitFor();
    const unnamed = await card
      .locator('button')
      .evaluateAll(
        (buttons) =>
          buttons.filter((button) => !button.getAttribute('aria-label') && !button.innerText.trim())
            .length,
      );
    assert.equal(unnamed, 0);
    const names = await card
      .locator('[role="toolbar"] button')
      .evaluateAll((buttons) => buttons.map((button) => button.getAttribute('aria-label')));
    assert.deepEqual(names, ['Mark as read', 'Mark as done', 'Pin', 'Open in browser']);
  });
});
