import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { endChild, freePort } from './processes.mjs';
import { waitFor } from './timing.mjs';
import { webDriverRequest } from './webdriver.mjs';

// The driver takes a port number, not 0: a port found free may be taken by another program
// before the driver listens on it, and then the driver ends at once. It gets a few.
const portAttempts = 3;

// Starts WebKitWebDriver on a free loopback port. The app it launches inherits its
// environment (display, private bus, XDG folders; `env` when given) and writes to the same log.
export async function startWebDriver({ logFd, env } = {}) {
  for (let attempt = 1; ; attempt += 1) {
    const port = await freePort();
    const child = spawn('WebKitWebDriver', [`--port=${port}`], {
      stdio: ['ignore', logFd ?? 'ignore', logFd ?? 'ignore'],
      env: env ?? process.env,
    });
    const failedToStart = once(child, 'error').then(([error]) => {
      throw error;
    });
    failedToStart.catch(() => {});
    let ended = false;
    child.once('exit', () => (ended = true));
    const url = `http://127.0.0.1:${port}`;
    try {
      await Promise.race([
        failedToStart,
        waitFor(
          async () =>
            ended || (await webDriverRequest(url, 'GET', '/status', undefined, 2_000)).ready,
          { timeout: 10_000, what: 'WebKitWebDriver to accept sessions' },
        ),
      ]);
    } catch (error) {
      await endChild(child);
      throw error;
    }
    if (!ended) return { url, stop: () => endChild(child) };
    if (attempt === portAttempts) {
      throw new Error(`WebKitWebDriver ended at its start ${portAttempts} times`);
    }
  }
}
