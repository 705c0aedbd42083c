// First-sync wall time in Chromium, browser mode: the UI's engine syncs 100 GitHub threads
// from notewell-sim with 50 ms of latency per answer, reached over TLS through nghttpx, once
// over HTTP/2, once with HTTP/2 turned off (HTTP/1.1), and once over HTTP/2 without CORS
// preflights, as the desktop app sends its provider requests. Each beside the floor of three
// round trips (list, subject, lookups) measured in the same page, and beside the same requests
// replayed there with no app behind them. Prints one table; asserts nothing about times.
//
//   node bench/sync/bench.mjs [--quick|--token]     (NOTEWELL_UI_BUILD: the built UI)
// --token: one sync of 50 threads per protocol, at 50 ms only.
import { spawn, execFileSync } from 'node:child_process';
import { X509Certificate, createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser } from '../../tests/browser/lib/browser.mjs';
import { signInDemoUser, startSimulator } from '../../tests/browser/lib/simulator.mjs';
import { startUiServer } from '../../tests/browser/lib/uiServer.mjs';

const token = process.argv.includes('--token');
const quick = token || process.argv.includes('--quick');
const runs = quick ? 1 : 5;
// The token size only keeps the benchmark working: a sync of one page of threads.
const threads = token ? 50 : 100;
const latencyMs = Number(process.env.BENCH_LATENCY_MS ?? 50);
// The demo world holds about 90 threads; each tick adds a few.
const ticks = 10;
// Streams the proxy lets one HTTP/2 connection carry at once (nghttpx's default, and a
// common figure for large services).
const streams = Number(process.env.BENCH_H2_STREAMS ?? 100);
const root = process.env.NOTEWELL_UI_BUILD;
const noPreflights = 'HTTP/2, no preflights';
if (!root) throw new Error('NOTEWELL_UI_BUILD names the built UI folder');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** A throwaway certificate for 127.0.0.1 and the base64 SHA-256 of its public key. */
function testCertificate(folder) {
  const key = join(folder, 'key.pem');
  const cert = join(folder, 'cert.pem');
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-keyout',
      key,
      '-out',
      cert,
      '-days',
      '1',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
    ],
    { stdio: 'ignore' },
  );
  const spki = new X509Certificate(readFileSync(cert)).publicKey.export({
    type: 'spki',
    format: 'der',
  });
  return { key, cert, spki: createHash('sha256').update(spki).digest('base64') };
}

function answers(url) {
  return new Promise((resolve) => {
    const probe = request(url, { rejectUnauthorized: false, timeout: 1000 }, (response) => {
      response.resume();
      resolve(true);
    });
    probe.on('error', () => resolve(false));
    probe.on('timeout', () => probe.destroy());
    probe.end();
  });
}

/** nghttpx terminating TLS (HTTP/2 and HTTP/1.1 by ALPN) in front of the simulator. */
async function startProxy({ port, backend, certificate, folder }) {
  const backendUrl = new URL(backend);
  const child = spawn(
    'nghttpx',
    [
      `--conf=${join(folder, 'none.conf')}`,
      `--frontend=127.0.0.1,${port}`,
      `--backend=127.0.0.1,${backendUrl.port}`,
      '--workers=1',
      `--frontend-http2-max-concurrent-streams=${streams}`,
      '--no-ocsp',
      `--errorlog-file=${join(folder, 'nghttpx.log')}`,
      certificate.key,
      certificate.cert,
    ],
    { stdio: 'ignore' },
  );
  const url = `https://127.0.0.1:${port}`;
  for (let attempt = 0; attempt < 100; attempt += 1) {
    if (child.exitCode !== null) break;
    if (await answers(`${url}/_sim/stats`)) {
      return {
        url,
        stop: () =>
          new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once('exit', done);
            child.kill('SIGTERM');
          }),
      };
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  child.kill('SIGKILL');
  throw new Error(`nghttpx did not start: ${readFileSync(join(folder, 'nghttpx.log'), 'utf8')}`);
}

// In the page before its scripts: room for every request's timing.
function keepTimings() {
  performance.setResourceTimingBufferSize(100_000);
}

/** The provider's requests the first sync made, from the page's resource timings. */
function syncTimings(provider) {
  const entries = performance
    .getEntriesByType('resource')
    .filter(
      (entry) =>
        entry.name.startsWith(provider) &&
        (entry.initiatorType === 'fetch' || entry.initiatorType === 'xmlhttprequest'),
    );
  const list = entries.filter((entry) => new URL(entry.name).pathname === '/notifications');
  if (list.length === 0) throw new Error('the page asked for no thread list');
  const start = Math.min(...list.map((entry) => entry.startTime));
  const end = Math.max(...entries.map((entry) => entry.responseEnd));
  const trace = entries
    .map((entry) => ({
      start: entry.startTime - start,
      end: entry.responseEnd - start,
      path: new URL(entry.name).pathname,
    }))
    .sort((a, b) => a.start - b.start);
  return {
    wall: end - start,
    requests: entries.length,
    urls: entries.map((entry) => entry.name),
    trace,
  };
}

/**
 * The floor in the same page: three requests one after the other, as the sync's three
 * dependent steps are, to URLs the sync already asked for, in the same request mode as the
 * engine's (so on an open connection and with the CORS preflight's answer cached).
 */
async function floorTime({ provider, token, urls }) {
  const list = urls.find((url) => new URL(url).pathname === '/notifications');
  const subject = urls.find((url) => /\/(issues|pulls|releases)\/\d+$/.test(new URL(url).pathname));
  const lookup = urls.find((url) => url !== list && url !== subject && url.startsWith(provider));
  const headers = { Authorization: `Bearer ${token}` };
  const times = [];
  for (let round = 0; round < 3; round += 1) {
    const start = performance.now();
    for (const url of [list, subject, lookup])
      await (await fetch(url, { headers, cache: 'no-store', credentials: 'omit' })).arrayBuffer();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[1];
}

/**
 * The sync's own requests again with no app behind them, in the same page: the list's pages side
 * by side, each thread's subject as soon as its page is in, and every other request as soon as
 * the subject whose address it extends is in (the first subject, when it extends none). Only the
 * answers' bytes are read; the discussion searches (POST) are left out. What the browser alone
 * needs for these requests: the least any engine could take for them.
 */
async function bareReplay({ token, urls }) {
  const headers = { Authorization: `Bearer ${token}` };
  const get = async (url) =>
    (await fetch(url, { headers, cache: 'no-store', credentials: 'omit' })).arrayBuffer();
  const path = (url) => new URL(url).pathname;
  const lists = urls.filter((url) => path(url) === '/notifications');
  const rest = urls.filter((url) => !lists.includes(url) && !path(url).endsWith('/graphql'));
  const asked = new Set(rest);
  const replay = async () => {
    const start = performance.now();
    const subjects = new Map();
    let firstSubject;
    const subjectsAsked = lists.map(async (url) => {
      const threads = JSON.parse(new TextDecoder().decode(await get(url)));
      if (!Array.isArray(threads)) throw new Error(`${url}: ${JSON.stringify(threads)}`);
      for (const address of threads.map((thread) => thread.subject?.url)) {
        if (!asked.has(address) || subjects.has(address)) continue;
        const done = get(address);
        firstSubject ??= done;
        subjects.set(address, done);
      }
    });
    await Promise.all(subjectsAsked);
    const parent = (url) => {
      let best;
      for (const address of subjects.keys()) {
        if (url.startsWith(address) && /^[/?]/.test(url.slice(address.length))) {
          if (!best || address.length > best.length) best = address;
        }
      }
      return best === undefined ? firstSubject : subjects.get(best);
    };
    const lookups = rest
      .filter((url) => !subjects.has(url))
      .map(async (url) => {
        await parent(url);
        await get(url);
      });
    await Promise.all([...subjects.values(), ...lookups]);
    return performance.now() - start;
  };
  const times = [];
  for (let round = 0; round < 3; round += 1) times.push(await replay());
  times.sort((a, b) => a - b);
  return times[1];
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function requestCounts(after, before) {
  let all = 0;
  for (const [route, counts] of Object.entries(after.routes)) {
    for (const [status, total] of Object.entries(counts.by_status)) {
      all += total - (before.routes[route]?.by_status[status] ?? 0);
    }
  }
  return { all };
}

async function firstSync({ browser, ui, sim, provider }) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(keepTimings);
  const page = await context.newPage();
  const protocols = new Map();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  cdp.on('Network.responseReceived', ({ response }) => {
    if (!response.url.startsWith(provider)) return;
    protocols.set(response.protocol, (protocols.get(response.protocol) ?? 0) + 1);
  });
  await signInDemoUser(page, {
    ui,
    sim,
    settings: { notificationNumber: threads, viewMode: 'Kanban', theme: 'Light' },
  });
  const before = await sim.stats();
  await page.goto(`${ui.url}/dashboard`);
  await page.waitForFunction(
    () =>
      !document.querySelector('[data-loading-screen]') &&
      document.querySelector('section[data-column]'),
    null,
    { timeout: 120_000 },
  );
  const items = await page.evaluate(() =>
    [...document.querySelectorAll('section[data-column]')].reduce(
      (sum, column) => sum + Number(column.dataset.count),
      0,
    ),
  );
  const timings = await page.evaluate(syncTimings, provider);
  const counted = requestCounts(await sim.stats(), before);
  if (process.env.BENCH_SYNC_TRACE) {
    for (const { start, end, path } of timings.trace) {
      console.error(`${start.toFixed(0).padStart(6)} ${end.toFixed(0).padStart(6)}  ${path}`);
    }
  }
  const token = await page.evaluate(() => JSON.parse(localStorage.getItem('github-access-token')));
  const floor = await page.evaluate(floorTime, { provider, token, urls: timings.urls });
  const bare = await page.evaluate(bareReplay, { token, urls: timings.urls });
  await context.close();
  return { ...timings, floor, bare, items, counted, protocols: Object.fromEntries(protocols) };
}

const fixed = (value) => value.toFixed(1).padStart(8);

async function main() {
  const folder = mkdtempSync(join(tmpdir(), 'notewell-sync-bench-'));
  const certificate = testCertificate(folder);
  const proxyPort = await freePort();
  const provider = `https://127.0.0.1:${proxyPort}`;
  const sim = await startSimulator(['--tick-seconds', '0', '--public-url', provider]);
  const stopping = [];
  try {
    stopping.push(() => sim.stop());
    await sim.tick(ticks);
    const proxy = await startProxy({ port: proxyPort, backend: sim.base, certificate, folder });
    stopping.push(() => proxy.stop());
    const ui = await startUiServer({
      root,
      config: () => ({
        PUBLIC_SITE_URL: `${provider}/site`,
        GITHUB_API_URL: `${provider}/`,
        GITHUB_WEB_URL: `${provider}/web/github`,
        GITLAB_DEFAULT_URL: provider,
      }),
    });
    stopping.push(() => ui.close());
    // The certificate is trusted by this browser only, by its public key.
    const trust = `--ignore-certificate-errors-spki-list=${certificate.spki}`;
    const browsers = {
      'HTTP/1.1': await launchBrowser([trust, '--disable-http2']),
      'HTTP/2': await launchBrowser([trust]),
      // The desktop app lets its provider hosts skip CORS; a browser without web security asks
      // the same requests without their preflights.
      [noPreflights]: await launchBrowser([trust, '--disable-web-security']),
    };
    for (const browser of Object.values(browsers)) stopping.push(() => browser.close());
    const setLatency = async (fixed) => {
      const answer = await fetch(`${sim.base}/_sim/latency`, {
        method: 'PUT',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ fixed_ms: fixed }),
      });
      if (!answer.ok) throw new Error(`PUT /_sim/latency: ${answer.status}`);
    };
    const forgetSpentQuota = async () => {
      const answer = await fetch(`${sim.base}/_sim/rate_limits`, { method: 'DELETE' });
      if (!answer.ok) throw new Error(`DELETE /_sim/rate_limits: ${answer.status}`);
    };
    const cases = [];
    for (const name of Object.keys(browsers)) {
      for (const latency of token ? [latencyMs] : [latencyMs, 0]) {
        cases.push({ name, latency, results: [] });
      }
    }
    // Every case takes its turn in each round, so that a change in the machine's load touches
    // all of them alike.
    for (let run = 0; run < runs; run += 1) {
      for (const entry of cases) {
        await setLatency(entry.latency);
        // Five rounds of syncs and their replays ask for more than an hour's quota.
        await forgetSpentQuota();
        const result = await firstSync({ browser: browsers[entry.name], ui, sim, provider });
        const spoken = Object.keys(result.protocols).join(', ');
        if (spoken !== (entry.name.startsWith('HTTP/2') ? 'h2' : 'http/1.1')) {
          throw new Error(`${entry.name}: the provider's answers came over ${spoken || 'nothing'}`);
        }
        entry.results.push(result);
      }
    }
    const figure = (name, latency, key) =>
      median(
        cases
          .find((entry) => entry.name === name && entry.latency === latency)
          .results.map((result) => result[key]),
      );
    console.log(`sync (first sync of ${threads} threads, median of ${runs}; ms)`);
    console.log(`${'measure'.padEnd(52)}     sync    floor   ratio  goal`);
    const row = (label, wall, floor, goal) => {
      const ratio = wall / floor;
      const verdict = goal
        ? `  ≤ 1.5× floor (${ratio.toFixed(2)}): ${ratio <= 1.5 ? 'yes' : 'NO'}`
        : '';
      console.log(
        `${label.padEnd(52)} ${fixed(wall)} ${fixed(floor)}  ${ratio.toFixed(2)}×${verdict}`,
      );
    };
    for (const name of Object.keys(browsers)) {
      row(
        `${name}, ${latencyMs} ms latency`,
        figure(name, latencyMs, 'wall'),
        figure(name, latencyMs, 'floor'),
        name.startsWith('HTTP/2'),
      );
      row(
        `  the same requests, bare`,
        figure(name, latencyMs, 'bare'),
        figure(name, latencyMs, 'floor'),
        false,
      );
    }
    for (const name of token ? [] : Object.keys(browsers)) {
      row(
        `${name}, 0 ms latency (answering only)`,
        figure(name, 0, 'wall'),
        figure(name, 0, 'floor'),
        false,
      );
    }
    console.log(
      'floor: three dependent requests (list, subject, lookup) in the same page on a warm connection;\n' +
        "bare: the sync's own requests replayed in that page with no app behind them, each as soon as what it needs is in;\n" +
        'at 0 ms latency what is left is the time the simulator, the proxy and the page take to answer and read',
    );
    for (const entry of cases) {
      const last = entry.results.at(-1);
      console.log(
        `${entry.name}, ${entry.latency} ms: each sync ${entry.results.map((result) => result.wall.toFixed(0)).join(' ')}; ` +
          `floor ${entry.results.map((result) => result.floor.toFixed(0)).join(' ')}; ` +
          `bare ${entry.results.map((result) => result.bare.toFixed(0)).join(' ')}; ${last.requests} requests from the page, ` +
          `${last.counted.all} answered by the simulator, ${last.items} items; protocols ${JSON.stringify(last.protocols)}`,
      );
    }
  } finally {
    for (const stop of stopping.reverse()) await stop().catch(() => {});
    rmSync(folder, { recursive: true, force: true });
  }
}

await main();
