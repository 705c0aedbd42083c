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
  publishRelease,
  readDialogLog,
  startBundledApp,
  startSite,
  withUpdaterEnvironment,
} from './lib/update_release.mjs';

const timeout = 120_000;
const offerTitle = 'A new version of Notewell is available! ';

let key;
before(() => {
  assert.ok(arch, `no release is built for ${process.arch}`);
  key = makeSigningKey(fs.mkdtempSync(path.join(scratchFolder, 'key-')));
});

// One installed bundle, one release folder and one website per case.
async function scenario({ release, answers }) {
  const root = fs.mkdtempSync(path.join(scratchFolder, 'updater-'));
  const dataHome = path.join(root, 'data');
  const releases = path.join(root, 'releases');
  fs.mkdirSync(releases);
  const startedMarker = path.join(root, 'new-version-started');
  const { program } = installBundle(dataHome);
  if (release) publishRelease({ releases, key, startedMarker, ...release });
  const site = await startSite(releases);
  const app = startBundledApp({
    program,
    profile: createProfile(),
    dataHome,
    siteUrl: site.url,
    keySetting: key.publicKeySetting,
    answers,
  });
  return { dataHome, startedMarker, site, app, bundles: path.join(dataHome, 'notewell/bundle') };
}

async function end({ app, site }) {
  await app.stop();
  await site.stop();
}

test('no newer release (204): the app asks nothing and keeps its bundle', { timeout }, async () => {
  const run = await scenario({ answers: 'yes,yes' });
  try {
    await run.site.waitForRequest(
      new RegExp(`^GET /version/linux/0\\.17\\.6 204$`),
      'the start-up check',
    );
    // The answer reaches the main loop right after the request; give it time to (not) ask.
    await sleep(1500);
    assert.deepEqual(run.app.dialogs(), []);
    assert.equal(bundleVersion(run.dataHome), '0.17.6');
  } finally {
    await end(run);
  }
});

test(
  'a newer signed bundle is offered, installed, and the old process keeps running on "no"',
  { timeout },
  async () => {
    const run = await scenario({
      release: { version: '0.18.0', notes: 'Faster sync.' },
      answers: 'yes,no',
    });
    try {
      const dialogs = await run.app.waitForDialogs(2, 'the offer and the restart question');
      assert.equal(dialogs[0].title, offerTitle);
      assert.equal(
        dialogs[0].message,
        'Notewell 0.18.0 is now available -- you have 0.17.6.\n\nWould you like to install it now?' +
          '\n\nRelease Notes:\nFaster sync.',
      );
      assert.equal(dialogs[1].title, 'Ready to Restart');
      assert.equal(bundleVersion(run.dataHome), '0.18.0');
      assert.equal(bundleVersion(run.dataHome, 'backup'), '0.17.6');
      assert.deepEqual(
        fs.readdirSync(run.bundles).sort(),
        ['backup', 'current'],
        'no download or staging folder is left behind',
      );
      await sleep(500);
      assert.equal(fs.existsSync(run.startedMarker), false, '"no" starts nothing');
      assert.equal(run.app.dialogs().length, 2);
    } finally {
      await end(run);
    }
  },
);

test(
  '"yes" to the restart runs the installed version with the same arguments',
  { timeout },
  async () => {
    const run = await scenario({ release: { version: '0.18.0' }, answers: 'yes,yes' });
    try {
      const started = await waitFor(
        () => fs.existsSync(run.startedMarker) && fs.readFileSync(run.startedMarker, 'utf8'),
        { timeout: 60_000, what: 'the new version to start' },
      );
      const [version, ...args] = started.trimEnd().split('\n');
      assert.equal(version, '0.18.0');
      assert.ok(args.includes('--automation') && args.includes('--profile'), started);
      assert.deepEqual((await run.app.exited).code, 0, 'the new program replaced the old process');
    } finally {
      await end(run);
    }
  },
);

test('a tampered archive installs nothing and says why', { timeout }, async () => {
  const run = await scenario({
    release: { version: '0.18.0', tamper: true },
    answers: 'yes,yes',
  });
  try {
    const dialogs = await run.app.waitForDialogs(2, 'the offer and the failure message');
    assert.equal(dialogs[0].title, offerTitle);
    assert.equal(dialogs[1].kind, 'message');
    assert.equal(dialogs[1].title, 'Update Failed');
    assert.match(dialogs[1].message, /does not match its signature/);
    assert.equal(bundleVersion(run.dataHome), '0.17.6');
    assert.deepEqual(fs.readdirSync(run.bundles), ['current']);
    assert.equal(fs.existsSync(run.startedMarker), false);
    assert.equal(run.app.dialogs().length, 2, 'no restart is offered');
  } finally {
    await end(run);
  }
});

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
  publishRelease({ releases, key, version: '0.18.0', startedMarker: path.join(root, 'm') });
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
    assert.equal(versionRequests(site).length, 2);
    assert.equal(bundleVersion(dataHome), '0.17.6', '"no" installs nothing');
  } finally {
    await app.stop();
    await site.stop();
  }
});

test('a build-tree program never asks for updates', { timeout }, async () => {
  const root = fs.mkdtempSync(path.join(scratchFolder, 'updater-'));
  const releases = path.join(root, 'releases');
  publishRelease({ releases, key, version: '0.18.0', startedMarker: path.join(root, 'm') });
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
