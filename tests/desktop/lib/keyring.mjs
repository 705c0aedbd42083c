// A GNOME Keyring on the suite's private bus, unlocked, with its keyrings in a folder of its
// own; `secret-tool` (libsecret-tools) reads what the app stored. Stopping it leaves the bus
// without a usable keyring again: a later activation finds no keyring in the suite's folders,
// which is how every other desktop test runs.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { scratchFolder } from './environment.mjs';
import { endChild } from './processes.mjs';
import { waitFor } from './timing.mjs';

const run = promisify(execFile);

/** The items whose attributes include `attributes`, each {label, secret}, in no set order. */
export async function searchSecrets(attributes) {
  const pairs = Object.entries(attributes).flat();
  // Each item is a "[/object/path]" line, then "name = value" lines; the attributes go to
  // standard error, apart from their item, so only the label and the secret are read here.
  const { stdout } = await run('secret-tool', ['search', '--all', ...pairs], { timeout: 10_000 });
  const items = [];
  for (const line of stdout.split('\n')) {
    if (line.startsWith('[')) items.push({});
    const field = /^(label|secret) = (.*)$/.exec(line);
    if (field && items.length > 0) items.at(-1)[field[1]] = field[2];
  }
  return items;
}

/** The secret of the one item with exactly these attribute values, or null. */
export async function lookupSecret(attributes) {
  const pairs = Object.entries(attributes).flat();
  try {
    const { stdout } = await run('secret-tool', ['lookup', ...pairs], { timeout: 10_000 });
    return stdout;
  } catch (error) {
    if (error.code === 1) return null;
    throw error;
  }
}

async function gdbusCall(destination, objectPath, method, ...args) {
  const { stdout } = await run(
    'gdbus',
    [
      'call',
      '--session',
      '--dest',
      destination,
      '--object-path',
      objectPath,
      '--method',
      method,
      ...args,
    ],
    { timeout: 5_000 },
  );
  return stdout;
}

/**
 * Starts the daemon on `folder`'s keyrings, a fresh folder unless given: a keyring that an
 * earlier daemon left there (`stop({ keepKeyrings: true })`) opens with its items.
 */
export async function startKeyring({
  folder = fs.mkdtempSync(path.join(scratchFolder, 'keyring-')),
} = {}) {
  // Its own runtime folder too: a keyring daemon the bus activated earlier is replaced, not
  // handed the unlock.
  const runtime = fs.mkdtempSync(path.join(folder, 'runtime-'));
  const child = spawn(
    'gnome-keyring-daemon',
    ['--foreground', '--replace', '--unlock', '--components=secrets'],
    {
      env: { ...process.env, XDG_DATA_HOME: folder, XDG_RUNTIME_DIR: runtime },
      stdio: ['pipe', 'ignore', 'pipe'],
    },
  );
  let output = '';
  child.stderr.on('data', (chunk) => (output += chunk));
  child.stdin.end('keyring-password');
  try {
    // Ready once it owns the service name (asked without starting a daemon by activation)
    // and its unlocked login keyring is the default collection.
    await waitFor(
      async () => {
        if (child.exitCode !== null) throw new Error('gnome-keyring-daemon ended');
        const owner = await gdbusCall(
          'org.freedesktop.DBus',
          '/org/freedesktop/DBus',
          'org.freedesktop.DBus.GetConnectionUnixProcessID',
          'org.freedesktop.secrets',
        );
        if (!owner.includes(`(uint32 ${child.pid},)`)) return false;
        const alias = await gdbusCall(
          'org.freedesktop.secrets',
          '/org/freedesktop/secrets',
          'org.freedesktop.Secret.Service.ReadAlias',
          'default',
        );
        return !alias.includes("'/'");
      },
      { what: 'the keyring to answer', timeout: 15_000 },
    );
  } catch (error) {
    await endChild(child);
    error.message += `\n${output}`;
    throw error;
  }
  return {
    folder,
    async stop({ keepKeyrings = false } = {}) {
      await endChild(child);
      if (keepKeyrings) fs.rmSync(runtime, { recursive: true, force: true });
      else fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

/** Locks the default keyring: its items stay, but none can be read or deleted. */
export async function lockDefaultKeyring() {
  const alias = await gdbusCall(
    'org.freedesktop.secrets',
    '/org/freedesktop/secrets',
    'org.freedesktop.Secret.Service.ReadAlias',
    'default',
  );
  const collection = /objectpath '([^']+)'/.exec(alias)?.[1];
  if (!collection || collection === '/') throw new Error(`no default keyring: ${alias}`);
  await gdbusCall(
    'org.freedesktop.secrets',
    '/org/freedesktop/secrets',
    'org.freedesktop.Secret.Service.Lock',
    `['${collection}']`,
  );
}

/**
 * A session bus of its own with no service to activate: no Secret Service at all. Programs
 * started while `use` runs (the app, its second launches) are on it.
 */
export async function withBusWithoutSecretService(use) {
  const folder = fs.mkdtempSync(path.join(scratchFolder, 'bare-bus-'));
  const config = path.join(folder, 'session.conf');
  fs.writeFileSync(
    config,
    [
      '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"',
      ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">',
      '<busconfig>',
      '  <type>session</type>',
      `  <listen>unix:dir=${folder}</listen>`,
      '  <policy context="default">',
      '    <allow send_destination="*" eavesdrop="true"/>',
      '    <allow eavesdrop="true"/>',
      '    <allow own="*"/>',
      '  </policy>',
      '</busconfig>',
      '',
    ].join('\n'),
  );
  const daemon = spawn(
    'dbus-daemon',
    [`--config-file=${config}`, '--nofork', '--print-address=1'],
    {
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  const previous = process.env.DBUS_SESSION_BUS_ADDRESS;
  try {
    let printed = '';
    daemon.stdout.on('data', (chunk) => (printed += chunk));
    const address = await waitFor(() => printed.includes('\n') && printed.trim(), {
      what: 'the bare bus to start',
    });
    process.env.DBUS_SESSION_BUS_ADDRESS = address;
    return await use();
  } finally {
    process.env.DBUS_SESSION_BUS_ADDRESS = previous;
    await endChild(daemon);
    fs.rmSync(folder, { recursive: true, force: true });
  }
}
