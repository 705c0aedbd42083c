// Dashboard rendering in Chromium, browser mode: navigation to the first painted frame of
// the Kanban columns, and one card action to its next painted frame, each beside the same
// markup as a plain static page (the floor). Prints one table; asserts nothing.
//
//   node bench/dashboard-render/bench.mjs [--quick]     (NOTEWELL_UI_BUILD: the built UI)
import { launchBrowser } from '../../tests/browser/lib/browser.mjs';
import { startUiServer } from '../../tests/browser/lib/uiServer.mjs';
import { benchThreads, startFakeNotifications, token, user } from './fakeNotifications.mjs';

const quick = process.argv.includes('--quick');
const sizes = [100, 1000];
const actionSize = 1000;
const loads = quick ? 1 : 5;
const actions = quick ? 3 : 10;
const webUrl = 'http://127.0.0.1:9';
const viewport = { width: 1280, height: 800 };
const floorPath = '/bench-floor';

const root = process.env.NOTEWELL_UI_BUILD;
if (!root) throw new Error('NOTEWELL_UI_BUILD names the built UI folder');

// Runs in the page before its own scripts: once the columns hold every item and each
// non-empty column draws its cards (the app draws only those near the view), or once all
// `count` cards are in the document (the floor, whose document may paint before it is all
// parsed), and the loading screen is gone, the end of the next painted frame is stored in
// window.__painted, in milliseconds since navigation began.
function paintProbe({ count, every }) {
  const ready = () => {
    if (document.querySelector('[data-loading-screen]')) return false;
    if (every) return document.querySelectorAll('section[data-column] [data-card]').length >= count;
    const columns = [...document.querySelectorAll('section[data-column]')];
    const held = columns.reduce((sum, column) => sum + Number(column.dataset.count), 0);
    return (
      held >= count &&
      columns.every((column) => column.dataset.count === '0' || column.querySelector('[data-card]'))
    );
  };
  const frame = () => {
    if (!ready()) {
      requestAnimationFrame(frame);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      window.__painted = performance.now();
    };
    channel.port2.postMessage(0);
  };
  requestAnimationFrame(frame);
}

function signedIn({ user: signedUser, token: accessToken }) {
  if (location.pathname !== '/dashboard') return;
  localStorage.setItem('github-user', JSON.stringify(signedUser));
  localStorage.setItem('github-access-token', JSON.stringify(accessToken));
  localStorage.setItem(
    'settings',
    JSON.stringify({ viewMode: 'Kanban', notificationNumber: 50, theme: 'Light' }),
  );
}

// In the page: runs `act`, then times the work it caused and the next painted frame.
// busy leaves out the idle wait for the frame: the script with its microtasks, then the
// frame itself from its first animation callback to the end of its paint.
function installPaintTimer() {
  window.__timeNextPaint = (act) =>
    new Promise((resolve) => {
      const start = performance.now();
      let scriptEnd = start;
      requestAnimationFrame(() => {
        const frameStart = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          const painted = performance.now();
          resolve({ wall: painted - start, busy: scriptEnd - start + (painted - frameStart) });
        };
        channel.port2.postMessage(0);
      });
      act();
      // Queued after the UI's own update: it runs once that is done.
      queueMicrotask(() => queueMicrotask(() => (scriptEnd = performance.now())));
    });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function firstPaint(browser, address, count, every = false) {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(signedIn, { user: { ...user, avatar: '' }, token });
  await context.addInitScript(paintProbe, { count, every });
  await context.addInitScript(installPaintTimer);
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.__painted !== undefined, null, { timeout: 120_000 });
  const painted = await page.evaluate(() => window.__painted);
  return { context, page, painted };
}

/**
 * The page as it stands, without its scripts: the same markup and styles, nothing to run.
 * The app draws only the cards near the view; the copy holds every one, by repeating the
 * drawn cards of each column up to its count in place of the spacers.
 */
function staticCopy(page) {
  return page.evaluate(() => {
    const copy = document.documentElement.cloneNode(true);
    for (const node of copy.querySelectorAll('script, link[rel="modulepreload"]')) node.remove();
    for (const list of copy.querySelectorAll('section[data-column] > .list')) {
      const count = Number(list.parentElement.dataset.count);
      const entries = [...list.querySelectorAll(':scope > [data-entry-id]')];
      for (const spacer of list.querySelectorAll(':scope > .spacer')) spacer.remove();
      for (let index = entries.length; index < count && entries.length > 0; index += 1) {
        list.append(entries[index % entries.length].cloneNode(true));
      }
    }
    return `<!doctype html>\n${copy.outerHTML}`;
  });
}

const unreadCard = 'section[data-column="Unread"] [data-card]';

async function appActions(page) {
  const timings = [];
  for (let round = 0; round < actions; round += 1) {
    // The actions open under the pointer, as they do for a user about to click.
    const card = page.locator(unreadCard).first();
    await card.locator('[role="toolbar"]').hover();
    const button = card.locator('button[aria-label="Mark as read"]');
    await button.waitFor();
    await page.waitForTimeout(600);
    timings.push(
      await page.evaluate((selector) => {
        const target = document.querySelector(`${selector} button[aria-label="Mark as read"]`);
        return window.__timeNextPaint(() => target.click());
      }, unreadCard),
    );
    await page.mouse.move(0, 0);
  }
  return timings;
}

async function floorActions(page) {
  const timings = [];
  for (let round = 0; round < actions; round += 1) {
    timings.push(
      await page.evaluate((selector) => {
        const entry = document.querySelector(selector).closest('[data-entry-id]');
        const read = document.querySelector('section[data-column="Read"] > .list');
        return window.__timeNextPaint(() => read.prepend(entry));
      }, unreadCard),
    );
    await page.waitForTimeout(50);
  }
  return timings;
}

const fixed = (value) => value.toFixed(1).padStart(8);

async function main() {
  const github = await startFakeNotifications();
  const floors = new Map();
  const ui = await startUiServer({
    root,
    config: (baseUrl) => ({
      PUBLIC_SITE_URL: baseUrl,
      GITHUB_API_URL: github.url,
      GITHUB_WEB_URL: webUrl,
      GITLAB_DEFAULT_URL: 'http://127.0.0.1:9',
    }),
    routes: {
      [floorPath]: (url, _request, response) => {
        response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
        response.end(floors.get(Number(url.searchParams.get('n'))) ?? '');
      },
    },
  });
  const browser = await launchBrowser();
  const rows = [];
  const loadLines = [];
  try {
    for (const count of sizes) {
      github.serve(benchThreads(count, webUrl));
      const appTimes = [];
      let actionTimes = [];
      const floorTimes = [];
      let floorActionTimes = [];
      // App and floor take turns, so that a change in the machine's load touches both alike.
      for (let load = 0; load < loads; load += 1) {
        const last = count === actionSize && load === loads - 1;
        const app = await firstPaint(browser, `${ui.url}/dashboard`, count);
        appTimes.push(app.painted);
        if (!floors.has(count)) floors.set(count, await staticCopy(app.page));
        if (last) actionTimes = await appActions(app.page);
        await app.context.close();
        const floor = await firstPaint(browser, `${ui.url}${floorPath}?n=${count}`, count, true);
        floorTimes.push(floor.painted);
        if (last) floorActionTimes = await floorActions(floor.page);
        await floor.context.close();
      }
      const app = median(appTimes);
      const floor = median(floorTimes);
      const each = (times) => times.map((time) => time.toFixed(0)).join(' ');
      loadLines.push(`N=${count}: app ${each(appTimes)}; floor ${each(floorTimes)}`);
      rows.push({
        what: `(a) navigation → columns painted, N=${count}`,
        app,
        floor,
        ratio: app / floor,
        goal: count === actionSize ? '≤ 2× floor' : '',
        met: count === actionSize ? (app / floor <= 2 ? 'yes' : 'NO') : '',
      });
      if (actionTimes.length > 0) {
        const busy = median(actionTimes.map((time) => time.busy));
        const wall = median(actionTimes.map((time) => time.wall));
        const floorBusy = median(floorActionTimes.map((time) => time.busy));
        const floorWall = median(floorActionTimes.map((time) => time.wall));
        rows.push({
          what: `(b) card action → next painted frame, N=${count}`,
          app: wall,
          floor: floorWall,
          ratio: wall / 16,
          goal: '< 16 ms',
          met: wall < 16 ? 'yes' : 'NO',
        });
        rows.push({
          what: `    of which busy (no idle wait for the frame)`,
          app: busy,
          floor: floorBusy,
          ratio: busy / 16,
          goal: '',
          met: '',
        });
      }
    }
  } finally {
    await browser.close();
    await ui.close();
    await github.close();
  }

  console.log(
    `dashboard-render (${quick ? 'quick: 1 load' : `median of ${loads} loads`}, ` +
      `${actions} card actions; ms)`,
  );
  console.log(
    `${'measure'.padEnd(44)}${'app'.padStart(8)}${'floor'.padStart(8)}${'ratio'.padStart(8)}  goal`,
  );
  for (const row of rows) {
    const ratio = `${row.ratio.toFixed(2)}×`.padStart(8);
    const goal = row.goal ? `${row.goal} (${row.ratio.toFixed(2)}): ${row.met}` : '';
    console.log(`${row.what.padEnd(44)}${fixed(row.app)}${fixed(row.floor)}${ratio}  ${goal}`);
  }
  console.log('ratio: (a) app / floor; (b) app / 16 ms');
  for (const line of loadLines) console.log(`each load, ${line}`);
}

await main();
