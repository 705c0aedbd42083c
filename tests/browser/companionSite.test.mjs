import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { launchBrowser } from './lib/browser.mjs';
import { startCompanionSite } from './lib/companionSite.mjs';
import { historyAddresses } from './lib/history.mjs';
import { captureDesktopLinks } from './lib/signinServers.mjs';
import { readDemoAccount, startSimulator } from './lib/simulator.mjs';

const hook = { timeout: 60_000 };
const timeout = 60_000;
const account = readDemoAccount();

describe('the companion website serves the UI and runs the sign-ins', () => {
  let sim;
  let site;
  let browser;
  let context;
  let page;
  let policyViolations;

  before(async () => {
    assert.ok(process.env.NOTEWELL_UI_BUILD, 'NOTEWELL_UI_BUILD names the built UI folder');
    sim = await startSimulator();
    site = await startCompanionSite({ sim, ui: process.env.NOTEWELL_UI_BUILD });
    browser = await launchBrowser();
  }, hook);
  after(async () => {
    await browser?.close();
    await site?.stop();
    await sim?.stop();
  }, hook);

  beforeEach(async () => {
    // A fresh context per test; closing the last one can wait on the dashboard's background
    // work, and closing the browser ends them all anyway.
    context = await browser.newContext();
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
    policyViolations = [];
    page.on('console', (message) => {
      if (message.text().includes('Content Security Policy')) policyViolations.push(message.text());
    });
  }, hook);

  const stored = (key) =>
    page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? 'null'), key);
  const dashboard = () => page.locator('main[data-page="dashboard"]').waitFor();

  async function assertNoTokenInHistory(tokens) {
    for (const address of await historyAddresses(page)) {
      for (const token of tokens) {
        assert.ok(!address.includes(token), `history holds ${address}`);
      }
    }
  }

  test(
    'GitHub in browser mode: "/login" to the dashboard, no token left behind',
    { timeout },
    async () => {
      await page.goto(`${site.url}/login`);
      await page.getByRole('link', { name: 'Log in to GitHub' }).click();
      await dashboard();

      assert.equal(page.url(), `${site.url}/dashboard`);
      assert.equal(await stored('github-access-token'), account.githubToken);
      assert.ok((await stored('github-user'))?.login);
      await assertNoTokenInHistory([account.githubToken, 'access_token', 'code=']);
      assert.deepEqual(policyViolations, []);
    },
  );

  test(
    'GitLab SaaS in browser mode: both tokens and the absolute expiry are stored',
    { timeout },
    async () => {
      await page.goto(`${site.url}/login`);
      await page.getByRole('button', { name: 'Log in to GitLab' }).click();
      await page.getByRole('link', { name: '127.0.0.1 (SaaS)' }).click();
      await dashboard();

      assert.equal(page.url(), `${site.url}/dashboard`);
      const token = await stored('gitlab-access-token');
      assert.ok(token);
      assert.ok(await stored('gitlab-refresh-token'));
      const expiry = Number(await stored('gitlab-expires-in'));
      assert.ok(expiry > Date.now() + 3_600_000 && expiry <= Date.now() + 7_200_000, `${expiry}`);
      assert.ok((await stored('gitlab-user'))?.login);
      await assertNoTokenInHistory([token, 'access_token', 'code=']);
      assert.deepEqual(policyViolations, []);
    },
  );

  test(
    'from the desktop app: the sign-in ends on "/deeplink", which hands the token over',
    { timeout },
    async () => {
      const links = captureDesktopLinks(page);
      await page.goto(`${site.url}/auth/github/login?from_app=true`);
      await page.locator('main[data-page="deeplink"]').waitFor();
      for (let i = 0; i < 100 && links.length === 0; i += 1) await page.waitForTimeout(100);
      assert.deepEqual(links, [`notewell://github_access_token=${account.githubToken}`]);
    },
  );

  test(
    'a callback that belongs to no sign-in in this browser ends on an error page',
    { timeout },
    async () => {
      await page.goto(`${site.url}/auth/github/callback?code=stolen&state=guessed`);
      await page.getByRole('heading', { name: 'This sign-in has expired' }).waitFor();
      await page.getByRole('link', { name: 'Back to log in' }).click();
      await page.getByRole('link', { name: 'Log in to GitHub' }).waitFor();
    },
  );
});
