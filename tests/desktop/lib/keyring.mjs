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

/** Items found by `secret-tool search --all` for the attributes, each {label, attributes, secret}. */
export async function searchSecrets(attributes) {
  const pairs = Object.entries(attributes).flat();
  const { stdout, stderr } = await run('secret-tool', ['search', '--all', ...pairs], {
    timeout: 10_000,
  });
  const items = [];
  // Each item is a "[/object/path]" line followed by "name = value" lines.
  for (const line of `${stdout}\n${stderr}`.split('\n')) {
    if (line.startsWith('[')) items.push({ attributes: {} });
    const field = /^(\S+) = (.*)$/.exec(line);
    const item = items.at(-1);
    if (!field || !item) continue;
    const [, name, value] = field;
    if (name.startsWith('attribute.')) item.attributes[name.slice('attribute.'.length)] = value;
    else item[name] = value;
  }
  return items;
}

export async function startKeyring() {
  const folder = fs.mkdtempSync(path.join(scratchFolder, 'keyring-'));
  // Its own runtime folder too: a keyring daemon the bus activated earlier is replaced, not
  // handed the unlock.
  const runtime = path.join(folder, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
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
    // Ready once the unlocked login keyring is the default collection.
    await waitFor(
      async () => {
        const { stdout } = await run(
          'gdbus',
          [
            'call',
            '--session',
            '--dest',
            'org.freedesktop.secrets',
            '--object-path',
            '/org/freedesktop/secrets',
            '--method',
            'org.freedesktop.Secret.Service.ReadAlias',
            'default',
          ],
          { timeout: 5_000 },
        );
        return !stdout.includes("'/'");
      },
      { what: 'the keyring to answer', timeout: 15_000 },
    );
  } catch (error) {
    await endChild(child);
    error.message += `\n${output}`;
    throw error;
  }
  return {
    async stop() {
      await endChild(child);
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}
