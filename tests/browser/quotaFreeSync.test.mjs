import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { signInDemoUser } from './lib/simulator.mjs';
import { startSimSuite } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };

const listAnswers = async (sim) =>
  (await sim.stats()).routes['GET /notifications']?.by_status ?? {};

describe('an idle sync spends no GitHub quota; a spent rate limit holds requests back', () => {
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
  const loaded = () => page.locator('[data-loading-screen]').waitFor({ state: 'detached' });

  test(
    'the periodic sync asks for the unchanged list with If-Modified-Since and gets a 304',
    {
      timeout: 120_000,
    },
    async () => {
      const before = await listAnswers(suite.sim);
      await page.goto(`${suite.ui.url}/dashboard`);
      await loaded();
      // The loop syncs again after 61 ticks of a second.
      const deadline = Date.now() + 90_000;
      let answers = await listAnswers(suite.sim);
      while ((answers['304'] ?? 0) === (before['304'] ?? 0) && Date.now() < deadline) {
        await page.waitForTimeout(2_000);
        answers = await listAnswers(suite.sim);
      }
      assert.equal((answers['304'] ?? 0) - (before['304'] ?? 0), 1, 'one 304 for the idle sync');
      assert.equal((answers['200'] ?? 0) - (before['200'] ?? 0), 1, 'one 200, the first sync');
      assert.equal(await pill().getAttribute('data-sync'), 'synced');
    },
  );

  test(
    'a rate-limit answer shows until when requests are held back',
    { timeout: 45_000 },
    async () => {
      await suite.sim.setFaults('ratelimit:1@/notifications');
      await page.goto(`${suite.ui.url}/dashboard`);
      await loaded();
      await pill()
        .getByText(/^Rate limited until \d\d:\d\d$/)
        .waitFor();
    },
  );
});
