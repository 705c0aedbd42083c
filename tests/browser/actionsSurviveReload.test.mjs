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

// A card action's stored list is written after the frame that shows it: a page left before
// that frame must still keep the decision.
describe('a card action followed at once by leaving the page', () => {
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
    page = await context.newPage();
    github.requests.length = 0;
  }, hook);

  async function signInAndOpen() {
    await page.goto(`${ui.url}/tray`);
    await page.evaluate(
      (user) => {
        localStorage.setItem('github-user', JSON.stringify(user));
        localStorage.setItem('github-access-token', JSON.stringify('e2e-token'));
        localStorage.setItem('settings', JSON.stringify({ viewMode: 'Kanban' }));
      },
      { name: 'Ada', login: 'ada', avatar: '' },
    );
    await page.goto(`${ui.url}/dashboard`);
    await page.locator('main[data-page="dashboard"]').waitFor();
  }

  const entry = (title, id) =>
    page.locator(`section[data-column="${title}"] [data-entry-id="${id}"]`);
  const storedStatus = (id) =>
    page.evaluate((wanted) => {
      const list = JSON.parse(localStorage.getItem('github-notifications') ?? '[]');
      return list.find((saved) => saved.id === wanted)?.status;
    }, id);

  for (const [how, leave] of [
    ['reloaded', 'location.reload()'],
    ['left for another page', `location.assign('/tray')`],
  ]) {
    test(
      `"Mark as read" keeps its decision when the page is ${how} in the same script`,
      { timeout },
      async () => {
        await signInAndOpen();
        const card = entry('Unread', '101');
        await card.locator('[role="toolbar"]').hover();
        await card.locator('button[aria-label="Mark as read"]').waitFor();
        const left = page.waitForEvent('load');
        await page.evaluate((source) => {
          // The page goes before any later frame or timer: what waits for one waits on.
          window.requestAnimationFrame = () => 0;
          window.setTimeout = () => 0;
          document.querySelector('[data-entry-id="101"] button[aria-label="Mark as read"]').click();
          new Function(source)();
        }, leave);
        await left;
        assert.equal(await storedStatus('101'), 'read');
        assert.equal(await storedStatus('102'), 'unread');
        if (how === 'reloaded') {
          await entry('Read', '101').waitFor();
          await entry('Unread', '102').waitFor();
        }
      },
    );
  }
});
