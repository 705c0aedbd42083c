import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { readDemoAccount, signInDemoUser } from './lib/simulator.mjs';
import { startSuiteServers } from './lib/suiteServers.mjs';
import { historyAddresses } from './lib/history.mjs';
import { captureDesktopLinks, startSignInSuite } from './lib/signinServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 60_000;
const account = readDemoAccount();

describe('signing in through the website and the self-hosted form', () => {
  let suite;
  let context;
  let page;

  before(async () => {
    suite = await startSignInSuite();
  }, hook);
  after(() => suite?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await suite.browser.newContext();
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
  }, hook);

  const stored = (key) =>
    page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? 'null'), key);
  const dashboard = () => page.locator('main[data-page="dashboard"]').waitFor();
  const gitlabBox = (view) => page.locator(`[data-gitlab-login="${view}"]`);

  // The website serves "/auth/...": the app's router must leave those links to the browser,
  // neither preloading them on hover nor trying them as pages of its own first.
  function authRouteErrors() {
    const errors = [];
    page.on('console', (message) => {
      if (message.type() === 'error' && message.text().includes('/auth/')) {
        errors.push(message.text());
      }
    });
    return errors;
  }

  async function assertNoTokenInHistory(tokens) {
    for (const address of await historyAddresses(page)) {
      for (const token of tokens) {
        assert.ok(!address.includes(token), `history holds ${address}`);
      }
    }
  }

  test(
    'GitHub: from "/login" through "/auth/github/login" to the dashboard',
    { timeout },
    async () => {
      const routeErrors = authRouteErrors();
      await page.goto(`${suite.ui.url}/login`);
      const back = page.getByRole('link', { name: 'Back to the home page' });
      assert.equal(await back.getAttribute('href'), '/');
      const button = page.getByRole('link', { name: 'Log in to GitHub' });
      assert.equal(await button.getAttribute('href'), '/auth/github/login');
      assert.equal(await button.getAttribute('target'), null);

      await button.hover();
      await page.waitForTimeout(200);
      await button.click();
      await dashboard();
      assert.deepEqual(routeErrors, []);

      assert.equal(page.url(), `${suite.ui.url}/dashboard`);
      assert.equal(await stored('github-access-token'), account.githubToken);
      const demoUser = await (
        await fetch(`${suite.sim.base}/user`, {
          headers: { authorization: `Bearer ${account.githubToken}` },
        })
      ).json();
      assert.equal((await stored('github-user'))?.login, demoUser.login);
      await assertNoTokenInHistory([account.githubToken, 'access_token']);
    },
  );

  test(
    "GitLab SaaS: the popover's first choice signs in through the website",
    { timeout },
    async () => {
      const routeErrors = authRouteErrors();
      await page.goto(`${suite.ui.url}/login`);
      await page.getByRole('button', { name: 'Log in to GitLab' }).click();
      const saas = gitlabBox('choice').getByRole('link', { name: '127.0.0.1 (SaaS)' });
      assert.equal(await saas.getAttribute('href'), '/auth/gitlab/login');

      await saas.click();
      await dashboard();
      assert.deepEqual(routeErrors, []);

      const token = await stored('gitlab-access-token');
      assert.ok(token, 'an access token is stored');
      assert.ok(await stored('gitlab-refresh-token'));
      assert.match(String(await stored('gitlab-expires-in')), /^\d+$/);
      assert.ok((await stored('gitlab-user'))?.login);
      await assertNoTokenInHistory([token, 'access_token']);
    },
  );

  test(
    'the popover closes on a click outside it and opens again at its first view',
    { timeout },
    async () => {
      await page.goto(`${suite.ui.url}/login`);
      await page.getByRole('button', { name: 'Log in to GitLab' }).click();
      await gitlabBox('choice').getByRole('button', { name: 'GitLab self-hosted' }).click();
      await gitlabBox('self-hosted').waitFor();
      await page.mouse.click(5, 400);
      await gitlabBox('self-hosted').waitFor({ state: 'detached' });
      await page.getByRole('button', { name: 'Log in to GitLab' }).click();
      await gitlabBox('choice').waitFor();
    },
  );

  test('GitLab self-hosted: bad scheme, bad token, then a good one', { timeout }, async () => {
    await page.goto(`${suite.ui.url}/login`);
    await page.getByRole('button', { name: 'Log in to GitLab' }).click();
    await gitlabBox('choice').getByRole('button', { name: 'GitLab self-hosted' }).click();
    const form = gitlabBox('self-hosted');
    const urlField = form.getByLabel('GitLab self-hosted instance URL');
    const patField = form.getByPlaceholder('Personal Access Token');
    const continueButton = form.getByRole('button', { name: 'Continue' });
    const patBlock = form.locator('.pat');
    assert.ok(await urlField.evaluate((field) => field === document.activeElement));

    await urlField.fill('ftp://git.example.org');
    assert.equal(await urlField.getAttribute('aria-invalid'), 'true');
    assert.equal(await patBlock.evaluate((block) => getComputedStyle(block).pointerEvents), 'none');
    assert.ok(await continueButton.isDisabled());

    await urlField.fill(`${suite.sim.base}/`);
    assert.equal(await urlField.getAttribute('aria-invalid'), null);
    assert.equal(
      await form.getByRole('link', { name: 'here' }).getAttribute('href'),
      `${suite.sim.base}/-/user_settings/personal_access_tokens`,
    );
    assert.ok(await continueButton.isDisabled(), 'no token yet');

    await patField.fill('not-a-token');
    await continueButton.click();
    await form.getByText('Invalid URL or Personal Access Token.').waitFor();
    assert.equal(await stored('gitlab-pat'), null);

    await patField.fill(account.gitlabPat);
    await continueButton.click();
    await dashboard();
    assert.equal(await stored('gitlab-url'), suite.sim.base);
    assert.equal(await stored('gitlab-pat'), account.gitlabPat);
    assert.ok((await stored('gitlab-user'))?.login);
  });

  test(
    '"/deeplink" hands every stored credential to the app in one link',
    { timeout },
    async () => {
      const links = captureDesktopLinks(page);
      await signInDemoUser(page, { ui: suite.ui, sim: suite.sim, gitlab: true });
      await page.evaluate(
        ([url, pat]) => {
          localStorage.setItem('gitlab-url', JSON.stringify(url));
          localStorage.setItem('gitlab-pat', JSON.stringify(pat));
          localStorage.setItem('gitlab-expires-in', JSON.stringify('4102444800000'));
        },
        [`${suite.sim.base}/a b`, account.gitlabPat],
      );
      // The website's return from a sign-in, as the simulator sends it. The page replaces its
      // address and leaves for the app's link while it loads, so the load is not waited for.
      await page.goto(`${suite.ui.url}/deeplink?github_access_token=${account.githubToken}`, {
        waitUntil: 'commit',
      });
      await page.getByRole('heading', { name: 'Redirecting you to the Notewell app...' }).waitFor();
      await page.waitForFunction(() => document.readyState === 'complete');
      const continueLink = page.getByRole('link', { name: 'Or continue in the browser' });
      assert.equal(await continueLink.getAttribute('href'), '/dashboard');

      const expected = new URLSearchParams([
        ['github_access_token', account.githubToken],
        ['gitlab_access_token', account.gitlabAccessToken],
        ['gitlab_refresh_token', account.gitlabRefreshToken],
        ['gitlab_expires_in', '4102444800000'],
        ['gitlab_url', `${suite.sim.base}/a b`],
        ['gitlab_pat', account.gitlabPat],
      ]);
      await waitUntil(() => links.length > 0);
      assert.deepEqual(links, [`notewell://${expected}`]);
    },
  );

  test('"/deeplink" reached by any other link waits for a click', { timeout }, async () => {
    const links = captureDesktopLinks(page);
    await signInDemoUser(page, { ui: suite.ui, sim: suite.sim });
    await page.goto(`${suite.ui.url}/deeplink`);
    const open = page.getByRole('button', { name: 'Open the app' });
    await open.waitFor();
    assert.deepEqual(links, []);
    await open.click();
    await waitUntil(() => links.length > 0);
    assert.deepEqual(links, [`notewell://github_access_token=${account.githubToken}`]);
  });

  test('"/deeplink" sends nothing without a usable credential', { timeout }, async () => {
    const links = captureDesktopLinks(page);
    await page.goto(`${suite.ui.url}/tray`);
    // Signed in to GitLab with an access token whose refresh token and expiry are gone.
    await page.evaluate(() => {
      localStorage.setItem('gitlab-user', JSON.stringify({ name: null, login: 'g', avatar: '' }));
      localStorage.setItem('gitlab-access-token', JSON.stringify('lonely'));
    });
    await page.goto(`${suite.ui.url}/deeplink`);
    await page.locator('main[data-page="deeplink"]').waitFor();
    await page.waitForTimeout(500); // nothing is expected; give a wrong send its chance
    assert.deepEqual(links, []);

    await context.clearCookies();
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${suite.ui.url}/deeplink`);
    await page.locator('main[data-page="login"]').waitFor();
    assert.deepEqual(links, []);
  });
});

describe('a token in the address while signed in to GitHub', () => {
  const ada = { login: 'ada', name: 'Ada Lovelace', avatar_url: '' };
  const mallory = { login: 'mallory', name: 'Mallory', avatar_url: '' };
  let servers;
  let context;
  let page;

  before(async () => {
    servers = await startSuiteServers({
      github: { usersByToken: { 'ada-token': ada, 'mallory-token': mallory } },
      webUrl: 'http://127.0.0.1:9/',
    });
  }, hook);
  after(() => servers?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await servers.browser.newContext();
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
  }, hook);

  const question = () => page.locator('[data-account-question="github"]');
  const storedEntries = () =>
    page.evaluate(() =>
      Object.fromEntries(
        ['github-user', 'github-access-token'].map((key) => [key, localStorage.getItem(key)]),
      ),
    );

  async function signInAsAda() {
    // Settings already stored: no first-run dialog over the page.
    await page.goto(`${servers.ui.url}/tray`);
    await page.evaluate(() => localStorage.setItem('settings', '{}'));
    await page.goto(`${servers.ui.url}/login?github_access_token=ada-token`);
    await page.locator('main[data-page="dashboard"]').waitFor();
    assert.equal(await question().count(), 0, 'a first sign-in asks nothing');
    return storedEntries();
  }

  test('asks with the other account shown; declining changes nothing', { timeout }, async () => {
    const before = await signInAsAda();
    assert.equal(JSON.parse(before['github-user']).login, 'ada');

    await page.goto(`${servers.ui.url}/dashboard?github_access_token=mallory-token`);
    await question().waitFor();
    assert.match(await question().textContent(), /@mallory/);
    assert.equal(page.url(), `${servers.ui.url}/dashboard`);
    assert.deepEqual(await storedEntries(), before, 'nothing stored while the question waits');

    await question().getByRole('button', { name: 'Keep current account' }).click();
    await question().waitFor({ state: 'detached' });
    assert.deepEqual(await storedEntries(), before);
    await page.reload();
    await page.locator('main[data-page="dashboard"]').waitFor();
    assert.equal(await question().count(), 0);
    assert.deepEqual(await storedEntries(), before);
  });

  test('accepting switches the account and its user record', { timeout }, async () => {
    await signInAsAda();
    await page.goto(`${servers.ui.url}/login?github_access_token=mallory-token`);
    await question().getByRole('button', { name: 'Switch to @mallory' }).click();
    await page.waitForFunction(
      () => JSON.parse(localStorage.getItem('github-user') ?? '{}').login === 'mallory',
    );
    await page.locator('main[data-page="dashboard"]').waitFor();
    assert.equal(JSON.parse((await storedEntries())['github-access-token']), 'mallory-token');
  });
});

async function waitUntil(condition, limitMs = 5_000) {
  const end = Date.now() + limitMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((done) => setTimeout(done, 50));
  }
}
