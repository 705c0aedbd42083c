import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { historyAddresses } from './lib/history.mjs';
import { startSuiteServers } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;
const ada = { login: 'ada', name: 'Ada Lovelace', avatar_url: 'https://avatars.test/ada' };

describe('browser-mode session and routing', () => {
  let github;
  let ui;
  let browser;
  let context;
  let page;
  let servers;

  before(async () => {
    servers = await startSuiteServers({
      github: { usersByToken: { 'e2e-token': ada } },
      webUrl: 'http://127.0.0.1:9/',
    });
    ({ github, ui, browser } = servers);
  }, hook);

  after(() => servers?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await browser.newContext();
    context.setDefaultTimeout(10_000);
    page = await context.newPage();
    github.requests.length = 0;
  }, hook);

  const shownPage = () => page.locator('main[data-page]').getAttribute('data-page');
  const stored = (key) => page.evaluate((name) => localStorage.getItem(name), key);

  test(
    'a GitHub token in the "/login" address signs in and leaves the address',
    { timeout },
    async () => {
      await page.goto(`${ui.url}/login?github_access_token=e2e-token`);
      await page.locator('main[data-page="dashboard"]').waitFor();

      assert.equal(page.url(), `${ui.url}/dashboard`);
      assert.equal(await stored('github-access-token'), '"e2e-token"');
      assert.deepEqual(JSON.parse(await stored('github-user')), {
        name: 'Ada Lovelace',
        login: 'ada',
        avatar: 'https://avatars.test/ada',
      });
      // The dashboard starts syncing at once; the user record is fetched exactly once.
      assert.deepEqual(
        github.requests.filter((request) => request.path === '/user'),
        [{ method: 'GET', path: '/user', authorization: 'Bearer e2e-token' }],
      );
      for (const address of await historyAddresses(page)) {
        assert.ok(!address.includes('e2e-token'), `history holds ${address}`);
      }
    },
  );

  for (const [path, token, shown] of [
    ['/dashboard', 'e2e-token', 'dashboard'],
    ['/', 'revoked', 'index'],
  ]) {
    test(`a token handed to "${path}" leaves the address too`, { timeout }, async () => {
      await page.goto(`${ui.url}${path}?github_access_token=${token}`);
      await page.locator(`main[data-page="${shown}"]`).waitFor();
      assert.equal(page.url(), `${ui.url}/dashboard`);
      for (const address of await historyAddresses(page)) {
        assert.ok(!address.includes(token), `history holds ${address}`);
      }
    });
  }

  test('a refused token is kept but signs nobody in', { timeout }, async () => {
    await page.goto(`${ui.url}/login?github_access_token=revoked`);
    await page.locator('main[data-page="login"]').waitFor();
    assert.equal(page.url(), `${ui.url}/dashboard`);
    assert.equal(await stored('github-access-token'), '"revoked"');
    assert.equal(await stored('github-user'), null);
  });

  test('signed out, "/deeplink" and "/dashboard" lead to "/login"', { timeout }, async () => {
    for (const path of ['/deeplink', '/dashboard']) {
      await page.goto(`${ui.url}${path}`);
      await page.locator('main[data-page="login"]').waitFor();
      assert.equal(page.url(), `${ui.url}/login`);
    }
  });

  test('signed in, "/" leads to "/dashboard" from stored records alone', { timeout }, async () => {
    await page.goto(`${ui.url}/tray`);
    await page.evaluate(
      (user) => {
        localStorage.setItem('github-user', JSON.stringify(user));
        localStorage.setItem('github-access-token', JSON.stringify('e2e-token'));
      },
      { name: 'Ada', login: 'ada', avatar: '' },
    );
    await page.goto(`${ui.url}/`);
    await page.locator('main[data-page="dashboard"]').waitFor();
    assert.equal(page.url(), `${ui.url}/dashboard`);
    assert.deepEqual(
      github.requests.filter((request) => request.path === '/user'),
      [],
    );
  });

  test('"/tray" is never redirected', { timeout }, async () => {
    await page.goto(`${ui.url}/tray`);
    assert.equal(await shownPage(), 'tray');
    assert.equal(page.url(), `${ui.url}/tray`);
  });

  test('an unknown address shows the error page', { timeout }, async () => {
    const logged = [];
    page.on('console', (message) => logged.push(message.text()));
    await page.goto(`${ui.url}/nowhere`);
    await page.locator('main[data-page="error"]').waitFor();
    assert.equal(await page.locator('main[data-page="error"] h1').textContent(), '404');
    assert.ok(
      logged.some((text) => text.startsWith('404')),
      logged.join('\n'),
    );
  });
});
