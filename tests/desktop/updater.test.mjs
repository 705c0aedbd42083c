import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp } from './lib/app.mjs';
import { notewellBinary, scratchFolder } from './lib/environment.mjs';
import { createProfile } from './lib/profile.mjs';
import { waitFor } from './lib/timing.mjs';
import {
  arch,
  bundleVersion,
  installBundle,
  makeSigningKey,
  nextBinary,
  programVersion,
  publishRelease,
  readDialogLog,
  runningVersion,
  startBundledApp,
  startSite,
  withUpdaterEnvironment,
} from './lib/update_release.mjs';

const timeout = 120_000;
const offerTitle = 'A new version of Notewell is available! ';
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

let key;
let nextVersion;
before(() => {
  assert.ok(arch, `no release is built for ${process.arch}`);
  key = makeSigningKey(fs.mkdtempSync(path.join(scratchFolder, 'key-')));
  nextVersion = programVersion(nextBinary);
  assert.notEqual(nextVersion, runningVersion);
});

// One installed bundle, one release folder and one website per case.
async function scenario({ release, answers }) {
  const root = fs.mkdtempSync(path.join(scratchFolder, 'updater-'));
  const dataHome = path.join(root, 'data');
  const releases = path.join(root, 'releases');
  fs.mkdirSync(releases);
  const { program } = installBundle(dataHome);
  if (release) publishRelease({ releases, key, ...release });
  const site = await startSite(releases);
  const app = startBundledApp({
    program,
    profile: createProfile(),
    dataHome,
    siteUrl: site.url,
    keySetting: key.publicKeySetting,
    answers,
  });
  return { dataHome, site, app, bundles: path.join(dataHome, 'notewell/bundle') };
}

async function end({ app, site }) {
  await app.stop();
  await site.stop();
}

const startupCheck = (version, status) =>
  new RegExp(`^GET /version/linux/${escaped(version)} ${status}$`);

// What the user saw, in order: [kind, title, answer or the progress reached].
const seen = (dialogs) =>
  dialogs.map((dialog) => [dialog.kind, dialog.title, dialog.answer ?? dialog.fraction]);

test('no newer release (204): the app asks nothing and keeps its bundle', { timeout }, async () => {
  const run = await scenario({ answers: 'yes,yes' });
  try {
    await run.site.waitForRequest(startupCheck(runningVersion, 204), 'the start-up check');
    // The answer reaches the main loop right after the request; give it time to (not) ask.
    await sleep(1500);
    assert.deepEqual(run.app.dialogs(), []);
    assert.equal(bundleVersion(run.dataHome), runningVersion);
  } finally {
    await end(run);
  }
});

test(
  'a newer signed bundle is offered, downloaded with progress, installed, and "no" keeps the old process',
  { timeout },
  async () => {
    const run = await scenario({ release: { notes: 'Faster sync.' }, answers: 'yes,no' });
    try {
      const dialogs = await run.app.waitForDialogs(3, 'the offer, progress and restart question');
      assert.deepEqual(seen(dialogs), [
        ['question', offerTitle, true],
        ['progress', 'Updating Notewell', 1],
        ['question', 'Ready to Restart', false],
      ]);
      assert.equal(
        dialogs[0].message,
        `Notewell ${nextVersion} is now available -- you have ${runningVersion}.\n\n` +
          'Would you like to install it now?\n\nRelease Notes:\nFaster sync.',
      );
      assert.equal(bundleVersion(run.dataHome), nextVersion);
      assert.equal(bundleVersion(run.dataHome, 'backup'), runningVersion);
      assert.deepEqual(
        fs.readdirSync(run.bundles).sort(),
        ['backup', 'current'],
        'no download or staging folder is left behind',
      );
      await sleep(500);
      assert.ok(run.app.running(), `"no" keeps this process; it said:\n${run.app.stderr()}`);
      assert.equal(
        fs.readlinkSync(`/proc/${run.app.pid}/exe`),
        path.join(run.bundles, 'backup/notewell'),
        'the running program is the old one, now the backup',
      );
      assert.equal(run.app.dialogs().length, 3);
    } finally {
      await end(run);
    }
  },
);

test(
  '"yes" to the restart runs the new version in this process, which removes the backup',
  { timeout },
  async () => {
    const run = await scenario({ release: {}, answers: 'yes,yes' });
    try {
      // The new program's own start-up check names its version; it is the newest, so 204.
      await run.site.waitForRequest(startupCheck(nextVersion, 204), 'the new version to start');
      assert.ok(run.app.running(), 'the new program replaced the old one in the same process');
      assert.equal(
        fs.readlinkSync(`/proc/${run.app.pid}/exe`),
        path.join(run.bundles, 'current/notewell'),
      );
      const argv = fs.readFileSync(`/proc/${run.app.pid}/cmdline`, 'utf8').split('\0');
      assert.ok(argv.includes('--automation') && argv.includes('--profile'), argv.join(' '));
      assert.equal(bundleVersion(run.dataHome), nextVersion);
      await waitFor(() => !fs.existsSync(path.join(run.bundles, 'backup')), {
        what: 'the backup to go once the new version has started',
      });
      assert.deepEqual(fs.readdirSync(run.bundles), ['current']);
      assert.deepEqual(seen(run.app.dialogs()), [
        ['question', offerTitle, true],
        ['progress', 'Updating Notewell', 1],
        ['question', 'Ready to Restart', true],
      ]);
    } finally {
      await end(run);
    }
  },
);

for (const { name, release, reason } of [
  { name: 'a tampered archive', release: { tamper: true }, reason: /does not match its signature/ },
  {
    name: 'an archive of another version',
    release: { bundleVersion: '0.0.1' },
    reason: /holds another version than announced/,
  },
]) {
  test(`${name} installs nothing and says why`, { timeout }, async () => {
    const run = await scenario({ release, answers: 'yes,yes' });
    try {
      const dialogs = await run.app.waitForDialogs(3, 'the offer, progress and failure message');
      assert.deepEqual(seen(dialogs), [
        ['question', offerTitle, true],
        ['progress', 'Updating Notewell', 1],
        ['message', 'Update Failed', undefined],
      ]);
      assert.match(dialogs[2].message, reason);
      assert.equal(bundleVersion(run.dataHome), runningVersion);
      assert.deepEqual(fs.readdirSync(run.bundles), ['current']);
      await sleep(500);
      assert.ok(run.app.running(), `the old version keeps running; it said:\n${run.app.stderr()}`);
      assert.equal(run.app.dialogs().length, 3, 'no restart is offered');
    } finally {
      await end(run);
    }
  });
}

// Through WebDriver, so the page can send the event the "App" tab sends.
async function launchWithUpdater({ binary, dataHome, site, answers }) {
  const profile = createProfile();
  const dialogLog = path.join(profile, 'dialogs.jsonl');
  const app = await withUpdaterEnvironment(
    { dataHome, siteUrl: site.url, keySetting: key.publicKeySetting, answers, dialogLog },
    () => launchApp({ profile, binary }),
  );
  return { app, dialogs: () => readDialogLog(dialogLog) };
}

const versionRequests = (site) => site.requests.filter((line) => line.startsWith('GET /version/'));

test('each check-for-update from a page asks the endpoint again', { timeout }, async () => {
  const root = fs.mkdtempSync(path.join(scratchFolder, 'updater-'));
  const dataHome = path.join(root, 'data');
  const releases = path.join(root, 'releases');
  publishRelease({ releases, key });
  const { program } = installBundle(dataHome);
  const site = await startSite(releases);
  const { app, dialogs } = await launchWithUpdater({
    binary: program,
    dataHome,
    site,
    answers: 'no,no',
  });
  try {
    await waitFor(() => dialogs().length === 1, { what: 'the offer at start' });
    await app.call('main', () => window.__NOTEWELL__.emit('check-for-update', null));
    await waitFor(() => dialogs().length === 2, { what: 'the offer after the event' });
    assert.deepEqual(
      dialogs().map((dialog) => [dialog.title, dialog.answer]),
      [
        [offerTitle, false],
        [offerTitle, false],
      ],
    );
    // The site logs a request once its answer has gone out, and the log comes through a pipe:
    // the second line may still be on its way when the dialog it led to is up.
    await waitFor(() => versionRequests(site).length >= 2, { what: 'the second request logged' });
    assert.equal(versionRequests(site).length, 2);
    assert.equal(bundleVersion(dataHome), runningVersion, '"no" installs nothing');
  } finally {
    await app.stop();
    await site.stop();
  }
});

test('a build-tree program never asks for updates', { timeout }, async () => {
  const root = fs.mkdtempSync(path.join(scratchFolder, 'updater-'));
  const releases = path.join(root, 'releases');
  publishRelease({ releases, key });
  const site = await startSite(releases);
  const { app, dialogs } = await launchWithUpdater({
    binary: notewellBinary,
    dataHome: path.join(root, 'data'),
    site,
    answers: 'yes,yes',
  });
  try {
    await app.call('main', () => window.__NOTEWELL__.emit('check-for-update', null));
    // The event is handled before the emit's answer; a request would follow at once.
    await sleep(1500);
    assert.deepEqual(versionRequests(site), []);
    assert.deepEqual(dialogs(), []);
  } finally {
    await app.stop();
    await site.stop();
  }
});
