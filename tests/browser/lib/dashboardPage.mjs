// Opening the dashboard against the fake GitHub: thread records, signing a page in with
// stored settings, and finding columns, entries and cards.
import assert from 'node:assert/strict';
import { after, before, beforeEach } from 'node:test';
import { startSuiteServers } from './suiteServers.mjs';

export const ada = { login: 'ada', name: 'Ada Lovelace', avatar_url: '' };
export const adaToken = 'e2e-token';
export const webUrl = 'http://127.0.0.1:9';

/** An unread workflow-run thread of repository `repo` ({id, name}), `minutesAgo` old. */
export function workflowThread(id, minutesAgo, repo = { id: 1, name: 'engine' }) {
  return {
    id,
    unread: true,
    reason: 'ci_activity',
    updated_at: new Date(Date.now() - minutesAgo * 60_000).toISOString(),
    subject: { title: `Run ${id} failed for main branch`, url: null, type: 'CheckSuite' },
    repository: {
      id: repo.id,
      full_name: `ada/${repo.name}`,
      html_url: `${webUrl}/ada/${repo.name}`,
      private: false,
      owner: { login: 'ada', avatar_url: '', type: 'User' },
    },
  };
}

/**
 * For the `describe` block it is called in: the UI server, Chromium and a fake GitHub that
 * knows Ada and lists `threads`, and a new context and page before each test. Gives the
 * object whose `ui`, `github`, `browser`, `context` and `page` the tests use.
 */
export function boardSuite({ threads, defaultTimeout = 10_000 }) {
  const hook = { timeout: 60_000 };
  const suite = {};
  before(async () => {
    suite.servers = await startSuiteServers({
      github: { usersByToken: { [adaToken]: ada }, threads },
      webUrl,
    });
    Object.assign(suite, {
      ui: suite.servers.ui,
      github: suite.servers.github,
      browser: suite.servers.browser,
    });
  }, hook);
  after(() => suite.servers?.close(), hook);
  beforeEach(async () => {
    await suite.context?.close();
    suite.context = await suite.browser.newContext({ viewport: { width: 1200, height: 800 } });
    suite.context.setDefaultTimeout(defaultTimeout);
    suite.page = await suite.context.newPage();
  }, hook);
  return suite;
}

/**
 * Signs the page in as Ada with the given stored values (settings default to `{}`, so the
 * first-run settings dialog stays closed) and opens the dashboard once its first sync ended.
 */
export async function openDashboard(page, ui, { settings = {}, stored = {} } = {}) {
  await page.goto(`${ui.url}/tray`);
  await page.evaluate(
    (values) => {
      for (const [key, value] of Object.entries(values)) {
        localStorage.setItem(key, JSON.stringify(value));
      }
    },
    {
      'github-user': { name: 'Ada', login: 'ada', avatar: '' },
      'github-access-token': adaToken,
      settings,
      ...stored,
    },
  );
  await page.goto(`${ui.url}/dashboard`);
  await page.locator('main[data-page="dashboard"]').waitFor();
  await page.locator('[data-loading-screen]').waitFor({ state: 'detached' });
}

export const column = (page, title) => page.locator(`section[data-column="${title}"]`);

export async function expectCount(page, title, count) {
  await column(page, title)
    .and(page.locator(`[data-count="${count}"]`))
    .waitFor();
}

export async function centreOf(locator) {
  const box = await locator.boundingBox();
  assert.ok(box, 'the element is on screen');
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** Reads a stored value of the page's origin. */
export function storedValue(page, key) {
  return page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? 'null'), key);
}
