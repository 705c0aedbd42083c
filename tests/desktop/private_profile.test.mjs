import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { readDemoAccount } from '../browser/lib/simulator.mjs';
import { launchSignedInApp, startSimulator, waitForFirstSync } from './lib/signed_in_app.mjs';
import { invoke } from './lib/page.mjs';

const hook = { timeout: 90_000 };
const timeout = 30_000;

/** Every file and folder below `root`, with its permission bits. */
function walk(root) {
  const found = [];
  if (!fs.existsSync(root)) return found;
  for (const entry of fs.readdirSync(root, { recursive: true })) {
    const file = path.join(root, String(entry));
    const stat = fs.lstatSync(file);
    if (stat.isSymbolicLink()) continue;
    found.push({ file, mode: stat.mode & 0o777, isFile: stat.isFile() });
  }
  return found;
}

/** The user's desktop folders, where an app declares itself (entries, default handlers). */
const desktopFolders = () =>
  ['HOME', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME'].map((name) => process.env[name]);

const desktopDeclarations = () =>
  desktopFolders()
    .flatMap(walk)
    .filter(({ file, isFile }) => isFile && /\.desktop$|mimeapps\.list$/.test(file))
    .filter(({ file }) => /notewell/i.test(fs.readFileSync(file, 'utf8')));

describe('a run with its own profile', () => {
  let sim;
  let app;
  let profile;
  let declaredBefore;
  let startAtLogin;
  before(async () => {
    declaredBefore = desktopDeclarations().map(({ file }) => file);
    sim = await startSimulator();
    app = await launchSignedInApp(sim);
    profile = app.profile;
    await waitForFirstSync(app);
    await invoke(app, 'main', 'plugin:autostart|enable');
    startAtLogin = await invoke(app, 'main', 'plugin:autostart|is_enabled');
    await app.stop({ untilProfileAtRest: true });
    app = undefined;
  }, hook);
  after(async () => {
    await app?.stop();
    await sim?.stop();
  }, hook);

  test('keeps its folders and files to the user alone', { timeout }, () => {
    const shared = walk(profile).filter(({ mode }) => (mode & 0o077) !== 0);
    assert.deepEqual(shared, [], 'readable by others');
  });

  test('leaves no authenticated answer in the web cache', { timeout }, () => {
    const token = readDemoAccount().githubToken;
    const holding = walk(path.join(profile, 'cache'))
      .filter(({ isFile }) => isFile)
      .filter(({ file }) => fs.readFileSync(file).includes(token));
    assert.deepEqual(holding, [], 'cache records holding the token');
  });

  test('declares nothing to the desktop', { timeout }, () => {
    const declared = desktopDeclarations()
      .map(({ file }) => file)
      .filter((file) => !declaredBefore.includes(file));
    assert.deepEqual(declared, []);
    assert.equal(startAtLogin, false);
  });
});
