import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { startSimSuite } from './lib/suiteServers.mjs';
import { readDemoAccount, signInDemoUser } from './lib/simulator.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;

describe('open-the-app banner on the browser dashboard', () => {
  let suite;
  let context;

  before(async () => {
    suite = await startSimSuite();
  }, hook);

  after(() => suite?.close(), hook);

  afterEach(async () => {
    await context?.close();
    context = undefined;
  });

  /** A dashboard page; `signIn` stores the account the way a sign-in would. */
  async function dashboard(signIn) {
    context = await suite.browser.newContext({ viewport: { width: 1280, height: 800 } });
    context.setDefaultTimeout(10_000);
    const page = await context.newPage();
    const links = [];
    page.on('request', (request) => {
      if (request.url().startsWith('notewell://')) links.push(request.url());
    });
    await signIn(page);
    await page.goto(`${suite.ui.url}/dashboard`);
    await page.locator('main[data-page="dashboard"]').waitFor();
    await page.locator('[data-open-app-banner]').waitFor();
    return { page, links };
  }

  // Stored settings keep the first-start settings dialog from covering the page.
  const signInWithGithub = (page) =>
    signInDemoUser(page, { ui: suite.ui, sim: suite.sim, settings: { providerView: 'github' } });

  /** The download links on offer; a popover fading out is inert and offers nothing. */
  const offeredDownloads = (page) =>
    page
      .locator('[data-download-choices]:not([inert]) a')
      .evaluateAll((links) => links.map((link) => link.textContent.trim()));
  const openButton = (page) =>
    page.getByRole('button', { name: 'Download or open the desktop app' });

  test('offers the downloads once the window kept focus after the link', { timeout }, async () => {
    const { page, links } = await dashboard(signInWithGithub);

    const clickedAt = Date.now();
    await openButton(page).click();
    await page.locator('[data-download-choices] a').first().waitFor();
    assert.ok(Date.now() - clickedAt >= 500, 'the choices waited for the focus test');
    assert.deepEqual(await offeredDownloads(page), [
      'Download for Windows',
      'Download for Apple Silicon',
      'Download for Mac Intel',
      'Download for Linux',
    ]);
    const { githubToken } = readDemoAccount();
    assert.deepEqual(links, [`notewell://github_access_token=${githubToken}`]);

    // They sit below the bar. (Closing on pointer leave is the landing page suite's: once a
    // page has tried an unknown scheme, headless Chromium stops passing it pointer moves.)
    const bar = await page.locator('[data-open-app-banner]').boundingBox();
    const box = await page.locator('[data-download-choices] .box').boundingBox();
    assert.ok(box.y >= bar.y + bar.height, 'the choices open below the bar');
  });

  test('keeps the downloads hidden when the window lost focus to an app', { timeout }, async () => {
    const { page, links } = await dashboard(signInWithGithub);

    await openButton(page).click();
    // A desktop app taking the link takes the focus from the browser window.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForTimeout(1000);
    assert.equal(links.length, 1);
    assert.deepEqual(await offeredDownloads(page), []);
  });

  test(
    'a GitLab sign-in with a personal access token only sends nothing',
    { timeout },
    async () => {
      const { gitlabPat } = readDemoAccount();
      const { page, links } = await dashboard(async (page) => {
        await page.goto(`${suite.ui.url}/tray`);
        await page.evaluate(
          (values) => {
            for (const [key, value] of Object.entries(values)) {
              localStorage.setItem(key, JSON.stringify(value));
            }
          },
          {
            'gitlab-user': { name: 'Demo', login: 'demo-dev', avatar: '' },
            'gitlab-url': suite.sim.base,
            'gitlab-pat': gitlabPat,
            settings: { providerView: 'gitlab' },
          },
        );
      });

      await openButton(page).click();
      await page.waitForTimeout(1000);
      assert.deepEqual(links, []);
      assert.deepEqual(await offeredDownloads(page), []);
    },
  );

  test('closing removes the banner until the dashboard is shown anew', { timeout }, async () => {
    const { page } = await dashboard(signInWithGithub);

    await page.locator('[data-close-banner]').click();
    await page.locator('[data-open-app-banner]').waitFor({ state: 'detached' });
    await page.reload();
    await page.locator('[data-open-app-banner]').waitFor();
  });
});
