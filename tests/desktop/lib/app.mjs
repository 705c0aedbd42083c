// Launches the real notewell binary through WebKitWebDriver, one driver per launch, and
// ends it the way a test asks: Delete Session or a signal. Both wait until the process
// is gone, because a later launch on the same bus would otherwise be handed to it.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { notewellBinary, scratchFolder } from './environment.mjs';
import { createProfile } from './profile.mjs';
import { launchEnvironment } from './sandbox.mjs';
import { childPids, endProcess, pidsWithArgument, waitForExit } from './processes.mjs';
import { waitFor, withTimeout } from './timing.mjs';
import { WebDriverSession } from './webdriver.mjs';
import { startWebDriver } from './webdriver_process.mjs';

const newSessionTimeout = 30_000;
const exitTimeout = 15_000;

function openLog(profile) {
  const logFolder = path.join(scratchFolder, 'logs');
  fs.mkdirSync(logFolder, { recursive: true });
  const logPath = path.join(logFolder, `${path.basename(profile)}-${Date.now()}.log`);
  return { logPath, logFd: fs.openSync(logPath, 'a') };
}

function logTail(logPath, lines = 30) {
  try {
    return fs.readFileSync(logPath, 'utf8').trimEnd().split('\n').slice(-lines).join('\n');
  } catch {
    return '';
  }
}

const windowLabelInPage = () =>
  window.__NOTEWELL__?.windowLabel ??
  { '/dashboard': 'main', '/tray': 'tray' }[location.pathname] ??
  null;

export async function launchApp({
  profile = createProfile(),
  args = [],
  binary = notewellBinary,
  // Keep WebKit's web-process sandbox on (bubblewrap) for this launch.
  sandbox = false,
} = {}) {
  const { logPath, logFd } = openLog(profile);
  const env = launchEnvironment({ sandbox });
  const driver = await startWebDriver({ logFd, env }).catch((error) => {
    fs.closeSync(logFd);
    throw error;
  });
  const profileArgument = `--profile ${profile}`;
  let session;
  try {
    session = await WebDriverSession.create(
      driver.url,
      {
        'webkitgtk:browserOptions': {
          binary,
          args: ['--automation', ...args, '--profile', profile],
        },
      },
      newSessionTimeout,
    );
    await session.setScriptTimeout(10_000);
  } catch (error) {
    for (const pid of await pidsWithArgument(profileArgument)) await endProcess(pid);
    await driver.stop();
    fs.closeSync(logFd);
    error.message += `\n--- app and driver log (${logPath}) ---\n${logTail(logPath)}`;
    throw error;
  }
  const app = new NotewellApp({ session, driver, profile, logPath, logFd, profileArgument });
  try {
    await app.findWindows();
  } catch (error) {
    await app.stop().catch(() => {});
    throw error;
  }
  return app;
}

export class NotewellApp {
  constructor({ session, driver, profile, logPath, logFd, profileArgument }) {
    Object.assign(this, { session, driver, profile, logPath, logFd, profileArgument });
    this.handles = new Map();
    this.currentHandle = undefined;
    this.ended = false;
  }

  async findWindows() {
    await waitFor(
      async () => {
        for (const handle of await this.session.windowHandles()) {
          await this.session.switchToWindow(handle);
          // The tray window's page loads at its first show: before it, its view has no address.
          const label =
            (await this.session.call(windowLabelInPage)) ??
            ((await this.session.command('GET', '/url')) === '' ? 'tray' : null);
          if (label) this.handles.set(label, handle);
        }
        this.currentHandle = undefined;
        return this.handles.has('main') && this.handles.has('tray');
      },
      { timeout: 20_000, what: 'the main and tray windows to load' },
    ).catch((error) => {
      error.message += ` (found: ${[...this.handles.keys()].join(', ') || 'none'})`;
      throw error;
    });
  }

  // Whether the tray window's view has loaded its page (it does at its first show).
  async trayPageLoaded() {
    await this.switchTo('tray');
    return (await this.session.command('GET', '/url')) !== '';
  }

  // Loads the tray window's page without showing the window, for tests that use the page
  // itself; the first show then keeps it.
  async openTrayPage() {
    if (await this.trayPageLoaded()) return;
    const url = await this.call('main', () => new URL('/tray', location.href).href);
    await this.switchTo('tray');
    await this.session.command('POST', '/url', { url });
    await waitFor(
      () => this.call('tray', () => document.querySelector('main[data-page="tray"]') !== null),
      { what: 'the tray page to load' },
    );
  }

  async switchTo(label) {
    const handle = this.handles.get(label);
    if (!handle) throw new Error(`no window labelled ${label}`);
    if (handle !== this.currentHandle) {
      await this.session.switchToWindow(handle);
      this.currentHandle = handle;
    }
  }

  // Runs `fn` in the page of the window `label`; see WebDriverSession.call.
  async call(label, fn, ...args) {
    await this.switchTo(label);
    return this.session.call(fn, ...args);
  }

  async windowRect(label) {
    await this.switchTo(label);
    return this.session.windowRect();
  }

  async setWindowRect(label, rect) {
    await this.switchTo(label);
    return this.session.setWindowRect(rect);
  }

  async pid() {
    const pids = await pidsWithArgument(this.profileArgument);
    if (pids.length !== 1) throw new Error(`expected one app process, found [${pids}]`);
    return pids[0];
  }

  /**
   * Ends the app: Delete Session closes the views, which ends its event loop in order.
   * WebKit's network process writes the profile's web storage and closes its files a second or
   * two after the app has ended; with `untilProfileAtRest` this waits for the app's WebKit
   * processes too, for tests that read the profile's files afterwards.
   */
  async stop({ untilProfileAtRest = false } = {}) {
    if (this.ended) return;
    this.ended = true;
    const pids = await pidsWithArgument(this.profileArgument);
    const helpers = untilProfileAtRest ? (await Promise.all(pids.map(childPids))).flat() : [];
    const problems = [];
    // The app may end while the driver still closes its other view, so Delete Session can
    // answer "no such window"; the app ending in time is what counts.
    await this.session.delete(exitTimeout).catch(() => {});
    for (const [pid, what] of [
      ...pids.map((pid) => [pid, 'the app']),
      ...helpers.map((pid) => [pid, "the app's WebKit process"]),
    ]) {
      try {
        await waitForExit(pid, exitTimeout);
      } catch {
        problems.push(
          `${what} (pid ${pid}) was still running ${exitTimeout} ms after Delete Session`,
        );
        await endProcess(pid);
      }
    }
    await this.release();
    if (problems.length) throw new Error(problems.join('; '));
  }

  // Ends the app with a signal, as a session manager would, and waits for it to exit.
  async terminate(signal = 'SIGTERM') {
    if (this.ended) return;
    this.ended = true;
    const pid = await this.pid();
    process.kill(pid, signal);
    try {
      await waitForExit(pid, exitTimeout);
    } catch (error) {
      await endProcess(pid);
      throw new Error(`the app did not end within ${exitTimeout} ms of ${signal}`, {
        cause: error,
      });
    } finally {
      await this.release();
    }
  }

  async release() {
    await this.driver.stop();
    fs.closeSync(this.logFd);
  }
}

// A second launch on the same bus: the running instance takes the arguments over and
// the new process ends.
export async function launchSecondInstance(args) {
  const child = spawn(notewellBinary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  try {
    const [code, signal] = await withTimeout(once(child, 'exit'), exitTimeout, 'a second launch');
    return { code, signal, output };
  } catch (error) {
    child.kill('SIGKILL');
    throw error;
  }
}
