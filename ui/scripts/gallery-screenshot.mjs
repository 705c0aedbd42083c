// Screenshots the widget gallery in both themes with Debian's Chromium against the Vite
// dev server on loopback, and checks what a screenshot cannot show at a glance: the root
// theme set before paint, the Inter faces loaded, and the dialog size rule.
//
//   node scripts/gallery-screenshot.mjs [output-folder]
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const outputFolder = resolve(process.argv[2] ?? join(tmpdir(), 'notewell-gallery'));
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function waitForServer(url, deadline) {
  while (Date.now() < deadline) {
    try {
      const response = await fetch(url);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 250));
  }
  throw new Error(`dev server did not answer ${url} in time`);
}

const failures = [];
function check(condition, message) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${message}`);
  if (!condition) failures.push(message);
}

const port = await freePort();
const base = `http://127.0.0.1:${port}`;
const server = spawn(
  process.execPath,
  [
    'node_modules/vite/bin/vite.js',
    'dev',
    '--host',
    '127.0.0.1',
    '--port',
    String(port),
    '--strictPort',
  ],
  { cwd: resolve(import.meta.dirname, '..'), stdio: ['ignore', 'ignore', 'inherit'] },
);
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: chromiumArgs,
  timeout: 60_000,
});

try {
  await waitForServer(`${base}/gallery`, Date.now() + 90_000);
  mkdirSync(outputFolder, { recursive: true });

  for (const theme of ['light', 'dark']) {
    const context = await browser.newContext({
      viewport: { width: 1600, height: 1000 },
      // The OS preference says the opposite, so the stored setting must win.
      colorScheme: theme === 'light' ? 'dark' : 'light',
    });
    const setting = theme === 'light' ? 'Light' : 'Dark';
    await context.addInitScript((value) => {
      localStorage.setItem('settings', JSON.stringify({ theme: value }));
    }, setting);
    const page = await context.newPage();
    page.setDefaultTimeout(30_000);
    // The dev server may reload the page once while it bundles newly seen dependencies.
    await page.goto(`${base}/gallery`, { waitUntil: 'networkidle' });
    await page.goto(`${base}/gallery`, { waitUntil: 'networkidle' });
    await page.waitForSelector('[data-gallery-panel="dark"]');
    await page.evaluate(() => document.fonts.ready);
    check(
      (await page.getAttribute('html', 'data-theme')) === theme,
      `${theme}: pre-paint step set data-theme from the stored "${setting}"`,
    );
    const fonts = await page.evaluate(() => [
      document.fonts.check('400 16px Inter'),
      document.fonts.check('600 16px Inter'),
    ]);
    check(fonts.every(Boolean), `${theme}: Inter regular and semibold loaded`);
    await page.waitForTimeout(2500); // lets the logo animation finish drawing the bell
    const file = join(outputFolder, `gallery-${theme}.png`);
    await page.screenshot({ path: file, fullPage: true });
    console.log(`     wrote ${file}`);

    await page.setViewportSize({ width: 600, height: 500 });
    await page
      .locator('[data-gallery-panel] .row button', { hasText: 'Open dialog' })
      .first()
      .click();
    const dialog = page.locator('[role="dialog"]');
    await dialog.waitFor();
    await page.waitForTimeout(300); // opening animation
    const box = await dialog.boundingBox();
    check(
      box !== null && Math.round(box.width) === 540 && Math.round(box.height) === 440,
      `${theme}: dialog on a 600x500 window measures 540x440 (got ${box && `${box.width}x${box.height}`})`,
    );
    const dialogFile = join(outputFolder, `dialog-${theme}.png`);
    await page.screenshot({ path: dialogFile });
    console.log(`     wrote ${dialogFile}`);
    await page.locator('[data-backdrop]').click({ position: { x: 5, y: 5 } });
    await dialog.waitFor({ state: 'detached' });
    check(true, `${theme}: a click on the backdrop closed the dialog`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
}

if (failures.length > 0) {
  console.error(`${failures.length} check(s) failed`);
  process.exit(1);
}
