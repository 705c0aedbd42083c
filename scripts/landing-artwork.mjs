#!/usr/bin/env node
// Makes the landing page's pictures in ui/static/images with Debian's Chromium:
//   logo.webp                        from scripts/landing-art/logo.svg
//   notewell-dark.webp, -light.webp  the dashboard on the simulator's demo data, both themes
// Rerun it whenever the dashboard's look changes.
//
//   scripts/landing-artwork.mjs            builds the UI into a temporary folder
//   NOTEWELL_UI_BUILD=ui/build scripts/landing-artwork.mjs
//   scripts/landing-artwork.mjs --logo     only the logo
//
// Needs the simulator (build/release/sim/notewell-sim) and tests/browser's packages.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/browser/lib/browser.mjs';
import { startSimSuite } from '../tests/browser/lib/suiteServers.mjs';
import { signInDemoUser } from '../tests/browser/lib/simulator.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const images = join(repo, 'ui/static/images');
// Drawn at 1024 by 640 on the page; taken larger so the board has a desktop window's room.
const screenshotSize = { width: 1280, height: 800 };
const logoSize = 256;

/** Encodes a PNG as WebP with the browser's own encoder. */
async function toWebp(page, png, quality) {
  const dataUrl = await page.evaluate(
    async ({ base64, quality }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      canvas.getContext('2d').drawImage(image, 0, 0);
      return canvas.toDataURL('image/webp', quality);
    },
    { base64: png.toString('base64'), quality },
  );
  if (!dataUrl.startsWith('data:image/webp;base64,')) throw new Error('Chromium gave no WebP');
  return Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64');
}

function write(name, bytes) {
  const path = join(images, name);
  writeFileSync(path, bytes);
  console.log(`wrote ${path} (${bytes.length} bytes)`);
}

async function makeLogo(browser) {
  const svg = readFileSync(join(repo, 'scripts/landing-art/logo.svg'), 'utf8');
  const page = await browser.newPage({ viewport: { width: logoSize, height: logoSize } });
  await page.setContent(
    `<style>html,body{margin:0;background:transparent}svg{display:block;width:${logoSize}px;height:${logoSize}px}</style>${svg}`,
  );
  const png = await page.screenshot({ omitBackground: true });
  write('logo.webp', await toWebp(page, png, 1));
  await page.close();
}

/** Runs one card action through the card's own toolbar: the first card that offers it. */
async function cardAction(page, name) {
  const toolbars = page.locator('[role="toolbar"][aria-label="Actions"]');
  for (let index = 0; index < (await toolbars.count()); index += 1) {
    const toolbar = toolbars.nth(index);
    await toolbar.hover();
    const button = toolbar.getByRole('button', { name, exact: true });
    if ((await button.count()) === 0) continue;
    await button.click();
    await page.mouse.move(1, 1);
    return;
  }
  throw new Error(`no card offers "${name}"`);
}

/** A couple of pinned and read cards, so that every column has something to show. */
async function arrangeBoard(page) {
  try {
    for (const name of ['Pin', 'Pin', 'Mark as read', 'Mark as read', 'Mark as read']) {
      await cardAction(page, name);
      await page.waitForTimeout(400);
    }
  } catch (error) {
    console.warn(`the board keeps its first arrangement: ${error.message}`);
  }
}

async function makeScreenshots() {
  const suite = await startSimSuite();
  try {
    // A few rounds of activity so the board shows every kind of card.
    await suite.sim.tick(3);
    for (const theme of ['Dark', 'Light']) {
      const context = await suite.browser.newContext({
        viewport: screenshotSize,
        deviceScaleFactor: 1.6,
        colorScheme: theme === 'Dark' ? 'dark' : 'light',
      });
      const page = await context.newPage();
      page.setDefaultTimeout(30_000);
      await signInDemoUser(page, {
        ui: suite.ui,
        sim: suite.sim,
        gitlab: true,
        settings: { theme, providerView: 'both' },
      });
      await page.goto(`${suite.ui.url}/dashboard`);
      await page.waitForSelector('[data-page="dashboard"]');
      // The loading screen leaves once the first sync ends; let the cards settle after it.
      await page.waitForLoadState('networkidle');
      // The open-the-app banner belongs to the browser, not to the app being shown.
      const closeBanner = page.locator('[data-close-banner]');
      if (await closeBanner.isVisible()) await closeBanner.click();
      await arrangeBoard(page);
      await page.mouse.move(screenshotSize.width - 5, screenshotSize.height - 5);
      // Reaching a card's toolbar may have scrolled its list; show every list from its top.
      await page.evaluate(() => {
        for (const element of document.querySelectorAll('*')) {
          if (element.scrollTop > 0) element.scrollTop = 0;
        }
      });
      await page.evaluate(() => document.fonts.ready);
      await page.waitForTimeout(2500);
      const png = await page.screenshot();
      write(`notewell-${theme.toLowerCase()}.webp`, await toWebp(page, png, 0.85));
      await context.close();
    }
  } finally {
    await suite.close();
  }
}

const logoOnly = process.argv.includes('--logo');
let built = null;
if (!logoOnly && !process.env.NOTEWELL_UI_BUILD) {
  built = mkdtempSync(join(tmpdir(), 'notewell-landing-'));
  console.log(`building the UI into ${built}`);
  execFileSync('npm', ['run', 'build'], {
    cwd: join(repo, 'ui'),
    env: { ...process.env, NOTEWELL_UI_OUT: built },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  process.env.NOTEWELL_UI_BUILD = built;
}

try {
  const browser = await launchBrowser();
  try {
    await makeLogo(browser);
  } finally {
    await browser.close();
  }
  if (!logoOnly) await makeScreenshots();
} finally {
  if (built) rmSync(built, { recursive: true, force: true });
}
