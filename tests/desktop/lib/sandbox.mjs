// WebKit's web-process sandbox (bubblewrap). The suite turns it off for most launches, since a
// container may not allow it; a launch with `sandbox: true` keeps it on and can check that the
// page really runs confined.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';

export const sandboxSwitch = 'WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS';

// Whether this machine lets bubblewrap make the namespaces WebKit asks for. Where it does not
// (some containers), sandboxed launches run unconfined and the confinement check is skipped
// with this reason, rather than every start-up test failing for the machine's sake.
const probe = spawnSync(
  'bwrap',
  ['--unshare-all', '--die-with-parent', '--ro-bind', '/', '/', 'true'],
  { encoding: 'utf8', timeout: 10_000 },
);
export const sandboxUnavailable =
  probe.status === 0
    ? null
    : `bubblewrap cannot confine a process here: ${(probe.stderr || String(probe.error ?? probe.status)).trim()}`;

/** The environment of a launch: the suite's, with the sandbox left on when asked. */
export function launchEnvironment({ sandbox }) {
  const env = { ...process.env };
  if (sandbox && sandboxUnavailable === null) delete env[sandboxSwitch];
  else env[sandboxSwitch] = '1';
  return env;
}

function parentOf(pid) {
  try {
    // The command name in parentheses may hold spaces; the fields after it are fixed.
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return 0;
  }
}

function commandOf(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
  } catch {
    return [];
  }
}

function namespaceOf(pid, kind) {
  try {
    return fs.readlinkSync(`/proc/${pid}/ns/${kind}`);
  } catch {
    return null;
  }
}

/** The processes below `ancestor`, each with its command line. */
export function descendants(ancestor) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid) || pid <= 0) continue;
    for (let up = parentOf(pid), hops = 0; up > 1 && hops < 32; up = parentOf(up), hops += 1) {
      if (up === ancestor) {
        found.push({ pid, command: commandOf(pid) });
        break;
      }
    }
  }
  return found;
}

/**
 * How the app's web processes run: for each, whether it sits in other mount, pid and
 * network namespaces than the app (the sandbox), and under which launcher.
 */
export function webProcessConfinement(appPid) {
  const all = descendants(appPid);
  const isWebProcess = ({ command }) => (command[0] ?? '').endsWith('WebKitWebProcess');
  return all.filter(isWebProcess).map(({ pid }) => ({
    pid,
    ownNamespaces: ['mnt', 'pid', 'net'].every(
      (kind) =>
        namespaceOf(pid, kind) !== null && namespaceOf(pid, kind) !== namespaceOf(appPid, kind),
    ),
    underBubblewrap: all.some(
      ({ pid: other, command }) => (command[0] ?? '').endsWith('bwrap') && isAncestor(other, pid),
    ),
  }));
}

function isAncestor(ancestor, pid) {
  for (let up = parentOf(pid), hops = 0; up > 1 && hops < 32; up = parentOf(up), hops += 1) {
    if (up === ancestor) return true;
  }
  return false;
}
