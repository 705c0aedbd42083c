import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, beforeEach, describe, test } from 'node:test';
import { shellCalls, useFakeShell } from './lib/fakeShell.mjs';
import { readDemoAccount, signInDemoUser } from './lib/simulator.mjs';
import { startSimSuite } from './lib/suiteServers.mjs';

const productVersion = readFileSync(new URL('../../VERSION', import.meta.url), 'utf8').trim();

const hook = { timeout: 60_000 };
const timeout = 60_000;
const latestRelease = '**/repos/notewell/notewell/releases/latest';

describe('settings dialog', () => {
  let suite;
  let context;
  let page;
  let consoleTexts;

  before(async () => {
    suite = await startSimSuite();
  }, hook);

  after(() => suite?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await suite.browser.newContext({ viewport: { width: 1280, height: 800 } });
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
    consoleTexts = [];
    page.on('console', (message) => consoleTexts.push(message.text()));
  }, hook);

  const dialog = () => page.locator('[data-settings-dialog]');
  const settingsModal = () => page.getByRole('dialog', { name: 'Settings' });
  const storedSettings = () =>
    page.evaluate(() => JSON.parse(localStorage.getItem('settings') ?? 'null'));

  /** Signs the demo user in with these stored settings and waits for the first sync. */
  async function openDashboard(settings) {
    await signInDemoUser(page, { ui: suite.ui, sim: suite.sim, settings });
    await page.goto(`${suite.ui.url}/dashboard`);
    await page.locator('main[data-page="dashboard"]').waitFor();
    await page.locator('[data-loading-screen]').waitFor({ state: 'detached' });
  }

  async function openTab(name) {
    if (!(await dialog().isVisible())) {
      await page.getByRole('button', { name: 'Settings', exact: true }).click();
    }
    await settingsModal().getByRole('tab', { name }).click();
    await page.locator(`[data-settings-dialog][data-tab="${name}"]`).waitFor();
  }

  test('a first start opens the dialog by itself on the provider tab', { timeout }, async () => {
    await openDashboard(undefined);
    await dialog().waitFor();
    assert.equal(await dialog().getAttribute('data-tab'), 'GitHub settings');
    const selected = settingsModal().getByRole('tab', { selected: true });
    assert.equal(await selected.textContent(), 'GitHub settings');

    // The first start is over: the next one opens on the board.
    await page.reload();
    await page.locator('[data-loading-screen]').waitFor({ state: 'detached' });
    await page.locator('[data-settings-triggers]').waitFor();
    assert.equal(await dialog().count(), 0);
  });

  test(
    'Meta+"," opens and closes the dialog, Escape closes it, the avatars open Accounts',
    { timeout },
    async () => {
      await openDashboard({ theme: 'Light' });
      assert.equal(await dialog().count(), 0);
      await page.keyboard.press('Meta+Comma');
      await dialog().waitFor();
      await page.keyboard.press('Meta+Comma');
      await dialog().waitFor({ state: 'detached' });
      await page.keyboard.press('Meta+Comma');
      await dialog().waitFor();
      await page.keyboard.press('Escape');
      await dialog().waitFor({ state: 'detached' });

      const accounts = page.getByRole('button', { name: 'Accounts', exact: true });
      await accounts.locator('img').first().waitFor({ state: 'visible' });
      await accounts.click();
      assert.equal(await dialog().getAttribute('data-tab'), 'Accounts');
    },
  );

  test('the theme choice applies at once and is kept', { timeout }, async () => {
    await openDashboard({ theme: 'Light' });
    const rootTheme = () => page.evaluate(() => document.documentElement.dataset.theme);
    assert.equal(await rootTheme(), 'light');
    await openTab('Preferences');
    await page.getByRole('radio', { name: 'Dark' }).click();
    assert.equal(await rootTheme(), 'dark');
    assert.equal((await storedSettings()).theme, 'Dark');
    await page.locator('[data-view-mode="List"]').click();
    assert.equal((await storedSettings()).viewMode, 'List');
  });

  test(
    'PATs: hidden until shown, the editor refuses a known owner, add and delete',
    { timeout },
    async () => {
      const { githubPat } = readDemoAccount();
      const acme = { owner: 'acme-labs', token: githubPat };
      await openDashboard({ pats: [acme] });
      await openTab('GitHub settings');
      const tab = page.getByRole('tabpanel');
      assert.ok(!(await tab.textContent()).includes(githubPat), 'the token shows before "Show"');

      await page.getByRole('button', { name: 'Use a new PAT' }).click();
      const editor = page.locator('[data-pat-editor]');
      const owner = editor.getByPlaceholder('The user or organization login');
      const token = editor.getByPlaceholder('Copy here the PAT with correct permissions');
      assert.equal(await owner.evaluate((field) => field === document.activeElement), true);
      await editor.getByRole('button', { name: 'Save' }).click();
      assert.equal(await editor.getByRole('alert').textContent(), 'Please fill all the fields.');

      await owner.fill('acme-labs');
      await token.fill('github_pat_second');
      await editor.getByRole('button', { name: 'Save' }).click();
      assert.equal(await editor.getByRole('alert').textContent(), 'This owner already exists.');
      assert.deepEqual((await storedSettings()).pats, [acme]);

      await owner.fill('orbit-tools');
      await editor.getByRole('button', { name: 'Save' }).click();
      await editor.waitFor({ state: 'detached' });
      assert.deepEqual((await storedSettings()).pats, [
        acme,
        { owner: 'orbit-tools', token: 'github_pat_second' },
      ]);

      const acmeItem = page.locator('[data-pat-owner="acme-labs"]');
      await acmeItem.getByRole('button', { name: 'Show' }).click();
      await acmeItem.getByText(githubPat).waitFor();

      await acmeItem.getByRole('button', { name: 'Delete the token of acme-labs' }).click();
      await acmeItem.getByRole('button', { name: 'Cancel' }).click();
      await acmeItem.getByRole('button', { name: 'Delete the token of acme-labs' }).click();
      await acmeItem.getByRole('button', { name: 'Confirm' }).click();
      await acmeItem.waitFor({ state: 'detached' });
      assert.deepEqual((await storedSettings()).pats, [
        { owner: 'orbit-tools', token: 'github_pat_second' },
      ]);
      for (const text of consoleTexts) {
        assert.ok(!text.includes(githubPat) && !text.includes('github_pat_second'), text);
      }
    },
  );

  test(
    'start at login, turned off in the shell, stays off after a reload',
    { timeout },
    async () => {
      await useFakeShell(context);
      await openDashboard({ theme: 'Light' });
      const autostart = async () =>
        (await shellCalls(page)).filter((call) => call.name.startsWith('plugin:autostart'));
      // Nothing chosen yet: on, as it always was.
      await page.waitForFunction(() =>
        window.shellCalls.some((call) => call.name === 'plugin:autostart|enable'),
      );
      await openTab('Preferences');
      const toggle = page.getByRole('switch', { name: 'Start Notewell at login' });
      assert.equal(await toggle.getAttribute('aria-checked'), 'true');
      await toggle.click();
      await page.waitForFunction(() =>
        window.shellCalls.some((call) => call.name === 'plugin:autostart|disable'),
      );
      assert.equal((await storedSettings()).startAtLogin, false);

      await page.getByRole('switch', { name: 'Show Notewell in menu bar' }).click();
      await page.waitForFunction(() =>
        window.shellCalls.some((call) => call.name === 'toggle_tray' && call.args?.show === false),
      );

      await page.reload();
      await page.locator('main[data-page="dashboard"]').waitFor();
      await page.locator('[data-loading-screen]').waitFor({ state: 'detached' });
      await openTab('Preferences');
      assert.equal(await toggle.getAttribute('aria-checked'), 'false');
      assert.deepEqual(await autostart(), []);
    },
  );

  test('the browser has no start-at-login switch', { timeout }, async () => {
    await openDashboard({ theme: 'Light' });
    await openTab('Preferences');
    await page.getByRole('switch', { name: 'Hide closed PRs and issues' }).waitFor();
    assert.equal(await page.getByRole('switch', { name: 'Start Notewell at login' }).count(), 0);
  });

  test(
    'the App tab: nothing new, a failed check, then an update to install',
    { timeout },
    async () => {
      await useFakeShell(context);
      let release = 'fail';
      await page.route(latestRelease, async (route) => {
        if (release === 'fail' && route.request().method() === 'GET') return route.abort();
        if (release === 'newer' && route.request().method() === 'GET') {
          const response = await route.fetch();
          return route.fulfill({ response, json: { tag_name: 'v0.18.0' } });
        }
        return route.continue();
      });
      await openDashboard({ theme: 'Light' });
      await openTab('App');
      const card = page.locator('[data-update-card]');
      const button = card.getByRole('button');
      assert.equal(await card.locator('span').first().textContent(), `Notewell v${productVersion}`);

      await button.click();
      await card.getByRole('button', { name: 'Could not check for updates' }).waitFor();
      assert.equal(await button.getAttribute('aria-busy'), null);

      // The simulator's latest release is the running version.
      release = 'sim';
      await button.click();
      await card.getByRole('button', { name: 'No update available' }).waitFor();
      assert.equal(await button.isDisabled(), true);

      await openTab('Accounts');
      await openTab('App');
      release = 'newer';
      await card.getByRole('button', { name: 'Check for update' }).click();
      await card.getByText('Notewell v0.18.0 is available!').waitFor();
      await page.waitForFunction(() =>
        window.shellCalls.some((call) => call.name === 'check-for-update'),
      );
      assert.equal(await button.getAttribute('aria-busy'), 'true');
      assert.equal(await settingsModal().locator('.tab.emphasised').textContent(), 'App');

      await page.keyboard.press('Escape');
      await dialog().waitFor({ state: 'detached' });
      const gear = page.getByRole('button', { name: 'Settings', exact: true });
      assert.equal(await gear.locator('[data-indicator]').count(), 1);
      await gear.click();
      assert.equal(await dialog().getAttribute('data-tab'), 'App');
      await card.getByRole('button', { name: 'Install it now' }).waitFor();
      assert.equal(await button.getAttribute('aria-busy'), null);
    },
  );
});
