import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { launchBrowser } from './lib/browser.mjs';
import { startUiServer } from './lib/uiServer.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;
const wide = { width: 1440, height: 900 };
const narrow = { width: 390, height: 844 };
const configuredLinks = {
  MAKER_PROFILE_URL: 'https://x.example/maker',
  SOURCE_REPOSITORY_URL: 'https://github.example/maker/notewell',
};

describe('landing page', () => {
  let ui;
  let browser;
  let context;
  let extraConfig = {};

  before(async () => {
    assert.ok(process.env.NOTEWELL_UI_BUILD, 'NOTEWELL_UI_BUILD names the built UI folder');
    ui = await startUiServer({
      root: process.env.NOTEWELL_UI_BUILD,
      config: (baseUrl) => ({
        PUBLIC_SITE_URL: `${baseUrl}/site`,
        GITHUB_API_URL: 'http://127.0.0.1:9/',
        GITHUB_WEB_URL: 'http://127.0.0.1:9/',
        GITLAB_DEFAULT_URL: 'http://127.0.0.1:9',
        ...extraConfig,
      }),
    });
    browser = await launchBrowser();
  }, hook);

  after(async () => {
    await browser?.close();
    await ui?.close();
  }, hook);

  afterEach(async () => {
    extraConfig = {};
    await context?.close();
    context = undefined;
  });

  async function open({ viewport, colorScheme = 'light', settings }) {
    context = await browser.newContext({ viewport, colorScheme });
    context.setDefaultTimeout(10_000);
    if (settings) {
      await context.addInitScript((value) => {
        localStorage.setItem('settings', JSON.stringify(value));
      }, settings);
    }
    const page = await context.newPage();
    await page.goto(`${ui.url}/`);
    await page.locator('main[data-page="index"]').waitFor();
    // Entrance animations: the screenshot's rise is the longest, 1.5 s.
    await page.waitForFunction(() =>
      document.getAnimations().every((animation) => animation.playState === 'finished'),
    );
    return page;
  }

  // A change of the OS preference reaches the page as an event, a moment later.
  const themeBecomes = (page, expected) =>
    page.waitForFunction(
      (value) => document.documentElement.getAttribute('data-theme') === value,
      expected,
    );
  const screenshotBecomes = (page, path) =>
    page.waitForFunction(
      (value) => document.querySelector('[data-screenshot] img').currentSrc.endsWith(value),
      path,
    );
  const offeredDownloads = (page) =>
    page
      .locator('[data-download-choices]:not([inert]) a')
      .evaluateAll((links) => links.map((link) => [link.textContent.trim(), link.href]));

  test('a wide window shows the whole page and the downloads', { timeout }, async () => {
    const page = await open({ viewport: wide, colorScheme: 'dark' });

    assert.equal(await page.title(), 'Notewell • GitHub and GitLab notifications on your desktop');
    assert.equal(
      await page.locator('meta[name="description"]').getAttribute('content'),
      'Better GitHub and GitLab notifications as a free, open-source desktop app.',
    );
    assert.ok(
      await page.locator('header img').evaluate((logo) => logo.complete && logo.naturalWidth > 0),
      'the logo loads',
    );
    // Without configured addresses the header has no links.
    assert.equal(await page.locator('header a').count(), 0);
    assert.equal(
      await page.locator('h1').textContent(),
      'GitHub and GitLab notifications on your desktop',
    );
    assert.equal(
      await page.getByRole('link', { name: 'or use in the browser' }).getAttribute('href'),
      '/login',
    );
    assert.equal(await page.locator('.feature').count(), 3);
    assert.match(await page.locator('.feature').nth(2).textContent(), /C\+\+.*GTK.*Svelte/s);

    // The screenshot matches the OS colour scheme, at its full size, and has loaded.
    const screenshot = page.locator('[data-screenshot] img');
    assert.ok(await screenshot.isVisible());
    await screenshotBecomes(page, '/images/notewell-dark.webp');
    assert.deepEqual(
      await screenshot.evaluate((image) => [image.clientWidth, image.clientHeight]),
      [1024, 640],
    );
    assert.ok(await screenshot.evaluate((image) => image.complete && image.naturalWidth > 0));

    // Entrance order: heading, sub-heading, buttons, separator, features.
    const delays = await page
      .locator('main > .enter')
      .evaluateAll((items) => items.map((item) => getComputedStyle(item).animationDelay));
    assert.deepEqual(delays, ['0s', '0.1s', '0.2s', '0.3s', '0.4s']);

    const download = page.getByRole('button', { name: 'Download the app' });
    assert.deepEqual(await offeredDownloads(page), []);
    await download.click();
    const site = `${ui.url}/site`;
    await page.locator('[data-download-choices] a').first().waitFor();
    assert.deepEqual(await offeredDownloads(page), [
      ['Download for Windows', `${site}/download/windows`],
      ['Download for Apple Silicon', `${site}/download/apple-silicon`],
      ['Download for Mac Intel', `${site}/download/mac-intel`],
      ['Download for Linux', `${site}/download/linux`],
    ]);
    // Moving onto a choice keeps them; leaving the whole control closes them.
    await page.getByRole('link', { name: 'Download for Linux' }).hover();
    assert.equal((await offeredDownloads(page)).length, 4);
    await page.mouse.move(5, wide.height - 5);
    await page.locator('[data-download-choices]').waitFor({ state: 'detached' });
    // Clicking again opens them again; a click on the box around them (it lies over the
    // button) closes them once more.
    await download.click();
    await page.locator('[data-download-choices] a').first().waitFor();
    await page.locator('[data-download-choices] .box').click({ position: { x: 3, y: 3 } });
    await page.locator('[data-download-choices]').waitFor({ state: 'detached' });
  });

  test('a narrow window drops the screenshot and stacks the page', { timeout }, async () => {
    const page = await open({ viewport: narrow });

    assert.equal(await page.locator('[data-screenshot]').isVisible(), false);
    const layout = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      return {
        rootFont: getComputedStyle(document.documentElement).fontSize,
        heroFont: getComputedStyle(document.querySelector('h1')).fontSize,
        headerBottom: box('header').bottom,
        mainTop: box('main').top,
        downloadRow: box('[data-download-button]').top,
        browserRow: box('.actions a').top,
        scrolls: document.documentElement.scrollWidth > window.innerWidth,
      };
    });
    assert.equal(layout.rootFont, '14px');
    assert.equal(layout.heroFont, '35px'); // 2.5rem: the larger heading is for wider windows
    assert.equal(layout.mainTop - layout.headerBottom, 56); // 4rem below the header
    assert.ok(layout.browserRow > layout.downloadRow, 'the two buttons wrap onto two rows');
    assert.equal(layout.scrolls, false, 'nothing sticks out sideways');

    await page.getByRole('button', { name: 'Download the app' }).click();
    const choices = page.locator('[data-download-choices] .box');
    await choices.waitFor();
    const box = await choices.boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= narrow.width, 'the choices fit the window');
  });

  test('configured addresses give the two header links', { timeout }, async () => {
    extraConfig = configuredLinks;
    const page = await open({ viewport: wide });

    const links = await page
      .locator('header a')
      .evaluateAll((items) =>
        items.map((link) => [link.getAttribute('aria-label'), link.href, link.target, link.rel]),
      );
    assert.deepEqual(links, [
      ["Notewell's maker on X", 'https://x.example/maker', '_blank', 'noreferrer noopener'],
      [
        'Notewell GitHub repository',
        'https://github.example/maker/notewell',
        '_blank',
        'noreferrer noopener',
      ],
    ]);
  });

  test('the page follows the OS colour scheme, not the stored theme', { timeout }, async () => {
    const page = await open({ viewport: wide, colorScheme: 'dark', settings: { theme: 'Light' } });

    // The stored theme chose the first paint and stays until the OS preference changes.
    assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
    await screenshotBecomes(page, '/images/notewell-dark.webp');
    await page.emulateMedia({ colorScheme: 'light' });
    await screenshotBecomes(page, '/images/notewell-light.webp');
    await themeBecomes(page, 'light');
    await page.emulateMedia({ colorScheme: 'dark' });
    await themeBecomes(page, 'dark');
    await screenshotBecomes(page, '/images/notewell-dark.webp');
  });
});
