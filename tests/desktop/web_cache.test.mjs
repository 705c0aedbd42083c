// The web views' HTTP cache: the app keeps none, and a profile's old one, which may hold
// answers to authenticated requests, is gone once the app has started.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { readDemoAccount } from '../browser/lib/simulator.mjs';
import { launchSignedInApp, startSimulator, waitForFirstSync } from './lib/signed_in_app.mjs';

const hook = { timeout: 120_000 };
const timeout = 30_000;

const cacheFolder = (profile) => path.join(profile, 'cache', 'WebKitCache');

/** The files under the cache's record folders. */
function cacheRecords(profile) {
  const root = cacheFolder(profile);
  if (!fs.existsSync(root)) return [];
  return fs
    .readdirSync(root, { recursive: true })
    .map((entry) => path.join(root, String(entry)))
    .filter((file) => file.includes(`${path.sep}Records${path.sep}`) && fs.statSync(file).isFile());
}

/** A record as an earlier version could leave it: a provider answer with its request headers. */
function seedStaleRecord(profile, token) {
  const version = path.join(cacheFolder(profile), 'Version 17');
  const resources = path.join(version, 'Records', '97346B649CE12D677EF497731321507CDDE29D86');
  const record = path.join(resources, 'Resource', '77C2703380E2FD9EF3D54D8A4C9887EA3707EA58');
  fs.mkdirSync(path.dirname(record), { recursive: true });
  fs.writeFileSync(path.join(version, 'salt'), '01234567');
  fs.writeFileSync(
    record,
    `Resource\nhttps://api.github.com/notifications\nAuthorization\nBearer ${token}\n[]`,
  );
  return record;
}

describe("the web views' HTTP cache", () => {
  let sim;
  let app;
  let token;
  let recordsOfFirstRun;
  let staleRecord;
  before(async () => {
    token = readDemoAccount().githubToken;
    sim = await startSimulator();
    app = await launchSignedInApp(sim);
    await waitForFirstSync(app);
    await app.stop({ untilProfileAtRest: true });
    recordsOfFirstRun = cacheRecords(app.profile);
    staleRecord = seedStaleRecord(app.profile, token);
    app = await launchSignedInApp(sim, { profile: app.profile });
    await waitForFirstSync(app);
  }, hook);
  after(async () => {
    await app?.stop();
    await sim?.stop();
  }, hook);

  test('keeps no record of a signed-in run, avatars included', { timeout }, () => {
    assert.deepEqual(recordsOfFirstRun, []);
  });

  test('is removed at start, with the token an older version left in it', { timeout }, () => {
    assert.equal(fs.existsSync(staleRecord), false, 'the stale record is still there');
    const holding = cacheRecords(app.profile).filter((file) =>
      fs.readFileSync(file).includes(token),
    );
    assert.deepEqual(holding, []);
  });
});
