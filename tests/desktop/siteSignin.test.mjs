import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../browser/lib/browser.mjs';
import { startCompanionSite } from '../browser/lib/companionSite.mjs';
import { captureDesktopLinks } from '../browser/lib/signinServers.mjs';
import { readDemoAccount, startSimulator } from '../browser/lib/simulator.mjs';
import { launchApp, launchSecondInstance } from './lib/app.mjs';
import { repositoryRoot } from './lib/environment.mjs';
import { clickElement, mainPage, storedValue } from './lib/page.mjs';
import { installFakeBrowser } from './lib/fake_browser.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 90_000 };
const timeout = 45_000;
const account = readDemoAccount();
// The UI build the app embeds; the website serves the same documents.
const uiBuild = process.env.NOTEWELL_UI_BUILD ?? path.join(repositoryRoot, 'build/release/ui-dist');

const click = (app, selector) => clickElement(app, 'main', selector);
const pageOf = mainPage;
// What `waitFor` waits for: a stored value; null (not stored yet) counts as nothing.
const storedSoon = (app, key) => async () => (await storedValue(app, key)) ?? undefined;

describe('signing in through the website from the desktop app', () => {
  let sim;
  let site;
  let chromium;
  let defaultBrowser;
  let app;

  before(async () => {
    sim = await startSimulator();
    site = await startCompanionSite({ sim, ui: uiBuild });
    chromium = await launchBrowser();
    defaultBrowser = installFakeBrowser();
    app = await launchApp({
      args: Object.entries({ ...sim.config, PUBLIC_SITE_URL: site.url }).flatMap(
        ([name, value]) => ['--set', `${name}=${value}`],
      ),
    });
  }, hook);

  after(async () => {
    await app?.stop();
    defaultBrowser?.remove();
    await chromium?.close();
    await site?.stop();
    await sim?.stop();
  }, hook);

  /**
   * Plays the default browser on the address the app asked it to open: follows the website,
   * the provider's authorisation and the callback to "/deeplink", and gives the app the
   * `notewell://` link that page opens, as the desktop does, through a second launch.
   */
  async function completeInBrowser(address) {
    await waitFor(() => defaultBrowser.opened().includes(address), { what: `${address} opened` });
    const context = await chromium.newContext();
    try {
      const page = await context.newPage();
      const links = captureDesktopLinks(page);
      await page.goto(address);
      await page.locator('main[data-page="deeplink"]').waitFor({ timeout: 15_000 });
      await waitFor(() => links[0], { what: 'the notewell:// link' });
      const second = await launchSecondInstance([links[0]]);
      assert.equal(second.code, 0, second.output);
      return links[0];
    } finally {
      await context.close();
    }
  }

  const githubLogin = () => `${site.url}/auth/github/login?from_app=true`;
  const gitlabLogin = () => `${site.url}/auth/gitlab/login?from_app=true`;

  test('"Log in to GitHub" ends with the app signed in', { timeout }, async () => {
    await waitFor(async () => (await pageOf(app)) === 'login', { what: 'the login page' });
    await click(app, `main a[href="${githubLogin()}"]`);
    // The GitLab login is asked for too; the next test completes it.
    await click(app, '.gitlab-login > .button');
    await click(app, '[data-gitlab-login="choice"] a[target="_blank"]');
    const link = await completeInBrowser(githubLogin());

    assert.equal(link, `notewell://github_access_token=${account.githubToken}`);
    const user = await waitFor(storedSoon(app, 'github-user'), { what: 'the GitHub user' });
    assert.equal(user.login, 'demo-dev');
    assert.equal(await storedValue(app, 'github-access-token'), account.githubToken);
  });

  test('GitLab SaaS ends with both accounts signed in', { timeout }, async () => {
    const link = await completeInBrowser(gitlabLogin());

    assert.match(link, /^notewell:\/\/gitlab_access_token=[^&]+&gitlab_refresh_token=[^&]+&/);
    const user = await waitFor(storedSoon(app, 'gitlab-user'), { what: 'the GitLab user' });
    assert.equal(user.login, 'demo-dev');
    const expiry = Number(await storedValue(app, 'gitlab-expires-in'));
    assert.ok(expiry > Date.now() + 3_600_000, `absolute expiry ${expiry}`);
    assert.equal((await storedValue(app, 'github-user'))?.login, 'demo-dev');
    await waitFor(async () => (await pageOf(app)) === 'dashboard', { what: 'the dashboard' });
  });
});
