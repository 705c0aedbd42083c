import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { endChild, freePort } from './processes.mjs';
import { waitFor } from './timing.mjs';
import { webDriverRequest } from './webdriver.mjs';

// Starts WebKitWebDriver on a free loopback port. The app it launches inherits its
// environment (display, private bus, XDG folders; `env` when given) and writes to the same log.
export async function startWebDriver({ logFd, env } = {}) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: ['ignore', logFd ?? 'ignore', logFd ?? 'ignore'],
    env: env ?? process.env,
  });
  const failedToStart = once(child, 'error').then(([error]) => {
    throw error;
  });
  failedToStart.catch(() => {});
  const url = `http://127.0.0.1:${port}`;
  try {
    await Promise.race([
      failedToStart,
      waitFor(
        () => webDriverRequest(url, 'GET', '/status', undefined, 2_000).then((s) => s.ready),
        {
          timeout: 10_000,
          what: 'WebKitWebDriver to accept sessions',
        },
      ),
    ]);
  } catch (error) {
    await endChild(child);
    throw error;
  }
  return { url, stop: () => endChild(child) };
}
