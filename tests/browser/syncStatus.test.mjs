import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { signInDemoUser } from './lib/simulator.mjs';
import { startSimSuite } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 45_000;

describe('the loading screen and the sync pill against the simulator', () => {
  let suite;
  let context;
  let page;

  before(async () => {
    suite = await startSimSuite();
  }, hook);

  after(() => suite?.close(), hook);

  beforeEach(async () => {
    context = await suite.browser.newContext({ viewport: { width: 1200, height: 800 } });
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
    await signInDemoUser(page, { ui: suite.ui, sim: suite.sim, settings: { theme: 'Light' } });
  }, hook);

  afterEach(async () => {
    await context?.close();
    await suite.sim.clearFaults();
  }, hook);

  const pill = () => page.locator('header.header [role="status"]');
  const loadingScreen = () => page.locator('[data-loading-screen]');
  const unreadCount = () =>
    page.locator('section[data-column="Unread"]').getAttribute('data-count');

  test('a slow first sync keeps the loading screen up until it ends', { timeout }, async () => {
    await suite.sim.setFaults('delay=3000:1@/notifications');
    const start = Date.now();
    await page.goto(`${suite.ui.url}/dashboard`);
    await page.locator('main[data-page="dashboard"]').waitFor();
    await page.waitForTimeout(1_500);
    assert.equal(await loadingScreen().count(), 1, 'still loading half way through');
    await loadingScreen().waitFor({ state: 'detached' });
    assert.ok(Date.now() - start >= 3_000, 'not before the delayed answer');
    assert.notEqual(await unreadCount(), '0', 'the first round brought its items');
    assert.equal(await pill().getAttribute('data-sync'), 'synced');
  });

  test(
    'a failing provider shows an error with its message; offline shows no internet',
    { timeout },
    async () => {
      await suite.sim.setFaults('status=500:1@/notifications');
      await page.goto(`${suite.ui.url}/dashboard`);
      await loadingScreen().waitFor({ state: 'detached' });
      await pill().getByText('An error occurred').waitFor();
      await pill().hover();
      const message = page.locator('.tooltip:has([role="status"]) .popover');
      await message.waitFor();
      assert.match(await message.textContent(), /error 500/, 'the tooltip holds the message');

      await context.setOffline(true);
      await pill().getByText('No internet').waitFor();
      await context.setOffline(false);
      await pill().getByText('An error occurred').waitFor();
    },
  );
});
