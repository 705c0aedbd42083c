import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startSuiteServers } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;
const ada = { login: 'ada', name: 'Ada Lovelace', avatar_url: '' };
const webUrl = 'http://127.0.0.1:9/web';

const repositories = {
  alpha: { id: 1, full_name: 'ada/alpha' },
  beta: { id: 2, full_name: 'ada/beta' },
  solo: { id: 3, full_name: 'orbit/solo' },
};

let nextId = 200;
const workflowRun = (repo, title) => {
  nextId += 1;
  const { id, full_name } = repositories[repo];
  const owner = full_name.split('/')[0];
  return {
    id: String(nextId),
    unread: true,
    reason: 'ci_activity',
    updated_at: new Date(Date.now() - nextId * 1000).toISOString(),
    subject: { title, url: null, type: 'CheckSuite' },
    repository: {
      id,
      full_name,
      html_url: `${webUrl}/${full_name}`,
      private: false,
      owner: { login: owner, avatar_url: '', type: 'User' },
    },
  };
};

// ada/alpha has 3 items and ada/beta 5; orbit/solo holds the two titles the search tells apart.
const threads = [
  ...Array.from({ length: 3 }, () =>
    workflowRun('alpha', 'Lint workflow run failed for main branch'),
  ),
  ...Array.from({ length: 5 }, () =>
    workflowRun('beta', 'Deploy workflow run failed for main branch'),
  ),
  workflowRun('solo', 'Fix build workflow run failed for main branch'),
  workflowRun('solo', 'Refactor workflow run succeeded for main branch'),
];
const fixBuildId = threads[8].id;

describe('the dashboard sidebar', () => {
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
    context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
    context.setDefaultTimeout(10_000);
    page = await context.newPage();
  }, hook);

  async function openDashboard(settings = { providerView: 'both' }) {
    await page.goto(`${ui.url}/tray`);
    await page.evaluate(
      ({ user, stored }) => {
        localStorage.setItem('github-user', JSON.stringify(user));
        localStorage.setItem('github-access-token', JSON.stringify('e2e-token'));
        if (stored) localStorage.setItem('settings', JSON.stringify(stored));
      },
      { user: { name: 'Ada', login: 'ada', avatar: '' }, stored: settings },
    );
    await page.goto(`${ui.url}/dashboard`);
    await page.locator('[data-page="dashboard"]').waitFor();
    await unreadCount(threads.length);
  }

  const sidebar = () => page.locator('aside[data-sidebar]');
  const section = (title) => page.locator(`[data-filter-section="${title}"]`);
  const row = (name) => sidebar().locator(`[data-filter-row="${name}"]`);
  const search = () => page.locator('[data-search-box] input');
  const storedSettings = () =>
    page.evaluate(() => JSON.parse(localStorage.getItem('settings') ?? '{}'));
  const searchFocused = () =>
    page.evaluate(() => document.activeElement?.closest('[data-search-box]') !== null);

  /** Waits until the Unread column shows this many cards. */
  const unreadCount = (count) =>
    page.locator(`section[data-column="Unread"][data-count="${count}"]`).waitFor();

  async function menuEntry(sectionTitle, text) {
    await section(sectionTitle).hover();
    await section(sectionTitle).locator('button[aria-label$="options"]').click();
    return section(sectionTitle).getByRole('menuitem', { name: text, exact: true });
  }

  test(
    'Control+S hides and shows the sidebar; Control+F focuses the search only when it can',
    { timeout },
    async () => {
      await openDashboard();
      await page.evaluate(() => {
        window.keysTaken = [];
        window.addEventListener('keydown', (event) => {
          if (event.key === 's' || event.key === 'f') window.keysTaken.push(event.defaultPrevented);
        });
      });

      await page.keyboard.press('Control+s');
      await sidebar().and(page.locator('[data-hidden="true"]')).waitFor();
      await page.waitForFunction(
        () => JSON.parse(localStorage.getItem('settings') ?? '{}').sidebarHidden === true,
      );
      await page.keyboard.press('Control+f');
      assert.equal(await searchFocused(), false, 'a hidden search box takes no focus');

      await page.keyboard.press('Meta+s');
      await sidebar().and(page.locator('[data-hidden="false"]')).waitFor();
      assert.equal((await storedSettings()).sidebarHidden, false);
      await page.keyboard.press('Control+f');
      assert.equal(await searchFocused(), true);
      // Control+F on the hidden sidebar is left to the page.
      assert.deepEqual(await page.evaluate(() => window.keysTaken), [true, false, true, true]);

      // With a dialog open the search keeps away from the focus.
      await page.evaluate(() => document.activeElement?.blur());
      await page.locator('[data-done-trigger]').click();
      await page.getByRole('dialog').waitFor();
      await page.keyboard.press('Control+f');
      assert.equal(await searchFocused(), false, 'a dialog is open');
      assert.equal(await page.evaluate(() => window.keysTaken.at(-1)), false);

      // The header's hide button does what Control+S does.
      await page.getByRole('dialog').getByRole('button', { name: 'Close' }).click();
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await sidebar().hover();
      await sidebar().getByRole('button', { name: 'Hide sidebar' }).click();
      await sidebar().and(page.locator('[data-hidden="true"]')).waitFor();
    },
  );

  test(
    'an owner with 3 and 5 items is one group of 8, highest first, switched as one',
    { timeout },
    async () => {
      await openDashboard();
      const group = sidebar().locator('[data-owner-group="ada"]');
      assert.equal(await group.locator('[data-filter-row="ada"] [data-count]').textContent(), '8');
      assert.deepEqual(
        await group
          .locator('[data-filter-row^="ada/"]')
          .evaluateAll((rows) =>
            rows.map((entry) => [
              entry.dataset.filterRow,
              entry.querySelector('[data-count]')?.textContent,
            ]),
          ),
        [
          ['ada/beta', '5'],
          ['ada/alpha', '3'],
        ],
      );
      // A repository alone under its owner is a plain row.
      assert.equal(await row('orbit/solo').locator('[data-count]').textContent(), '2');
      // The groups come most numerous first.
      assert.deepEqual(
        await section('Repositories')
          .locator('.rows > *')
          .evaluateAll((rows) =>
            rows.map((entry) => entry.dataset.ownerGroup ?? entry.dataset.filterRow),
          ),
        ['ada', 'orbit/solo'],
      );

      await row('ada/beta').locator('button[aria-pressed]').first().click();
      await unreadCount(5);
      // Alpha is still active, so the owner counts as active and the click turns both off.
      await row('ada').locator('button').first().click();
      await unreadCount(2);
      assert.equal(await row('ada/alpha').getAttribute('data-active'), 'false');
      assert.equal(await row('ada/beta').getAttribute('data-active'), 'false');
      assert.equal(await row('ada').getAttribute('data-active'), 'false');

      // With a modifier, the owner's repositories become the only active ones.
      await row('ada')
        .locator('button')
        .first()
        .click({ modifiers: ['Shift'] });
      await unreadCount(8);
      assert.equal(await row('orbit/solo').getAttribute('data-active'), 'false');

      // The group folds, and the flags survive a reload.
      await group.getByRole('button', { name: 'Fold' }).click();
      await row('ada/beta').waitFor({ state: 'detached' });
      await page.reload();
      await unreadCount(8);
      assert.equal(await row('orbit/solo').getAttribute('data-active'), 'false');
    },
  );

  test('"Select all" and "Deselect all" of the types', { timeout }, async () => {
    await openDashboard();
    assert.equal(await (await menuEntry('Types', 'Select all')).isDisabled(), true);
    await section('Types').getByRole('menuitem', { name: 'Deselect all', exact: true }).click();
    await unreadCount(0);
    assert.deepEqual(
      await section('Types')
        .locator('[data-filter-row]')
        .evaluateAll((rows) => rows.map((entry) => entry.dataset.active)),
      ['false', 'false', 'false', 'false', 'false', 'false'],
    );
    assert.equal(await (await menuEntry('Types', 'Deselect all')).isDisabled(), true);
    await section('Types').getByRole('menuitem', { name: 'Select all', exact: true }).click();
    await unreadCount(threads.length);
  });

  test('a lower-case search finds titles in any case', { timeout }, async () => {
    await openDashboard();
    await search().fill('fix');
    await unreadCount(1);
    await page.locator(`[data-item-id="${fixBuildId}"]`).waitFor();
    await page.locator('[data-search-box]').getByRole('button', { name: 'Clear' }).click();
    await unreadCount(threads.length);
    assert.equal(await search().inputValue(), '');
  });

  test('the GitLab tab narrows the types and drops the "Manage" block', { timeout }, async () => {
    await openDashboard();
    const manage = sidebar().locator('[data-manage]');
    assert.equal(
      await manage.getByRole('link', { name: 'Watching' }).getAttribute('href'),
      `${webUrl}/watching`,
    );
    const subscriptions = manage.getByRole('link', { name: 'Subscriptions' });
    assert.equal(await subscriptions.getAttribute('href'), `${webUrl}/notifications/subscriptions`);
    assert.equal(await subscriptions.getAttribute('target'), '_blank');
    assert.match(await subscriptions.getAttribute('rel'), /noreferrer/);

    const line = sidebar().locator('[role="tablist"] .line');
    const bothLine = await line.boundingBox();
    await page.locator('#gitlab-tab').click();
    await manage.waitFor({ state: 'detached' });
    assert.deepEqual(
      await section('Types')
        .locator('[data-filter-row]')
        .evaluateAll((rows) => rows.map((entry) => entry.dataset.filterRow)),
      ['Pull requests', 'Issues', 'Commits'],
    );
    assert.equal((await storedSettings()).providerView, 'gitlab');
    // The line slides under the chosen tab, 1rem in from each of its ends. It is placed after
    // a layout and slides for a while: wait until it has left the old tab and come to rest.
    await page.waitForFunction(
      ([element, fromX]) =>
        Math.abs(element.getBoundingClientRect().x - fromX) > 1 &&
        element.getAnimations().length === 0,
      [await line.elementHandle(), bothLine.x],
      { polling: 'raf' },
    );
    const tab = await page.locator('#gitlab-tab').boundingBox();
    const gitlabLine = await line.boundingBox();
    assert.ok(gitlabLine.x < bothLine.x);
    assert.ok(Math.abs(gitlabLine.x - (tab.x + 15)) < 1.5, `${gitlabLine.x} vs ${tab.x}`);
    assert.ok(Math.abs(gitlabLine.width - (tab.width - 30)) < 1.5);
  });
});
