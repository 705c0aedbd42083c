import { once } from 'node:events';
import { execFile } from 'node:child_process';
import net from 'node:net';
import { promisify } from 'node:util';
import { waitFor, withTimeout } from './timing.mjs';

const execFileAsync = promisify(execFile);

export async function freePort() {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

export function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export async function waitForExit(pid, timeout) {
  await waitFor(() => !isRunning(pid), { timeout, what: `process ${pid} to end` });
}

// SIGTERM first so the process can end in order; SIGKILL if it does not within `grace`.
export async function endProcess(pid, grace = 10_000) {
  if (!isRunning(pid)) return;
  process.kill(pid, 'SIGTERM');
  try {
    await waitForExit(pid, grace);
  } catch {
    if (isRunning(pid)) process.kill(pid, 'SIGKILL');
    await waitForExit(pid, 5_000);
  }
}

// Ends a child we spawned; resolves once it has been reaped.
export async function endChild(child, grace = 5_000) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, 'exit');
  child.kill('SIGTERM');
  try {
    await withTimeout(exited, grace, `ending ${child.spawnfile}`);
  } catch {
    child.kill('SIGKILL');
    await withTimeout(exited, 5_000, `killing ${child.spawnfile}`);
  }
}

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// The ids of the processes `pgrep` finds with `args`; none is no error.
async function pgrep(args) {
  try {
    const { stdout } = await execFileAsync('pgrep', args, { timeout: 5_000 });
    return stdout.split('\n').filter(Boolean).map(Number);
  } catch (error) {
    if (error.code === 1) return [];
    throw error;
  }
}

// The direct children of `pid` (the app's WebKit web and network processes).
export const childPids = (pid) => pgrep(['-P', String(pid)]);

// The app is started by WebKitWebDriver, not by us; its command line carries the profile
// folder, which is unique per launch.
export const pidsWithArgument = (argument) => pgrep(['-f', '--', escapeRegExp(argument)]);
