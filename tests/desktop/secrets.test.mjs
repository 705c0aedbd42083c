import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startFakeGithub } from '../browser/lib/fakeGithub.mjs';
import { launchApp, launchSecondInstance } from './lib/app.mjs';
import {
  lockDefaultKeyring,
  lookupSecret,
  searchSecrets,
  startKeyring,
  withBusWithoutSecretService,
} from './lib/keyring.mjs';
import { mainPage } from './lib/page.mjs';
import { createProfile } from './lib/profile.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 60_000 };
const timeout = 90_000;

const waitForPage = (app, page) =>
  waitFor(async () => (await mainPage(app)) === page, {
    what: `the ${page} page`,
    timeout: 20_000,
  });
const webStorageValue = (app, key) => app.call('main', (name) => localStorage.getItem(name), key);
const profileAttributes = (profile) => ({
  application: 'app.notewell',
  profile: path.join(profile, 'data'),
});
const profileItems = (profile) => searchSecrets(profileAttributes(profile));
const profileSecret = async (profile, key) =>
  JSON.parse((await lookupSecret({ ...profileAttributes(profile), key })) ?? 'null');

/** Files of the profile whose bytes hold `text`. */
function filesHolding(profile, text) {
  return fs
    .readdirSync(profile, { recursive: true })
    .map((entry) => path.join(profile, String(entry)))
    .filter((file) => fs.lstatSync(file).isFile() && fs.readFileSync(file).includes(text));
}

async function signInByLink(app, token) {
  await waitForPage(app, 'login');
  const second = await launchSecondInstance([`notewell://github_access_token=${token}`]);
  assert.equal(second.code, 0, second.output);
  await waitForPage(app, 'dashboard');
}

describe('credentials in the Secret Service', () => {
  let github;
  let keyring;

  before(async () => {
    github = await startFakeGithub({
      usersByToken: {
        'ada-token': { login: 'ada', name: 'Ada', avatar_url: '' },
        'old-token': { login: 'old', name: 'Old', avatar_url: '' },
        'plain-token': { login: 'plain', name: 'Plain', avatar_url: '' },
      },
    });
    keyring = await startKeyring();
  }, hook);

  after(async () => {
    await keyring?.stop();
    await github?.close();
  }, hook);

  /** Runs `use` with the app on `profile`, and always ends the app; gives its log. */
  async function withApp(profile, use) {
    const app = await launchApp({ profile, args: ['--set', `GITHUB_API_URL=${github.url}`] });
    try {
      await use(app);
    } finally {
      await app.stop({ untilProfileAtRest: true });
    }
    return fs.readFileSync(app.logPath, 'utf8');
  }

  async function signInToKeyring(app, profile) {
    await signInByLink(app, 'ada-token');
    await waitFor(async () => (await profileItems(profile)).length === 1, {
      what: 'the keyring item',
    });
  }

  test(
    'a sign-in stores the token in the keyring, never in the profile files',
    { timeout },
    async () => {
      const profile = createProfile();
      await withApp(profile, async (app) => {
        await signInToKeyring(app, profile);
        assert.equal(await webStorageValue(app, 'github-access-token'), null);
      });
      const [item] = await profileItems(profile);
      assert.equal(item.label, 'Notewell: GitHub access token');
      assert.equal(await profileSecret(profile, 'github-access-token'), 'ada-token');
      assert.deepEqual(filesHolding(profile, 'ada-token'), []);
      // Another profile sees none of it.
      assert.deepEqual(await profileItems(createProfile()), []);

      // The next start reads it back from the keyring: still signed in.
      await withApp(profile, (app) => waitForPage(app, 'dashboard'));
    },
  );

  test(
    'a profile with its tokens in web storage moves them to the keyring',
    { timeout },
    async () => {
      const profile = createProfile();
      const pats = [{ owner: 'acme', token: 'ghp_private' }];
      await withApp(profile, async (app) => {
        await waitForPage(app, 'login');
        // The profile as an earlier version left it; the next document moves the token.
        await app.call(
          'main',
          (settings) => {
            localStorage.setItem('github-access-token', JSON.stringify('old-token'));
            localStorage.setItem('settings', JSON.stringify(settings));
            setTimeout(() => location.assign('/dashboard'), 0);
          },
          { theme: 'Dark', pats },
        );
        await waitForPage(app, 'dashboard');
        await waitFor(async () => (await webStorageValue(app, 'github-access-token')) === null, {
          what: 'the web storage copy to go',
        });
        await waitFor(
          async () => JSON.parse(await webStorageValue(app, 'settings')).pats.length === 0,
          { what: 'the tokens to leave the settings in web storage' },
        );
      });
      assert.equal(await profileSecret(profile, 'github-access-token'), 'old-token');
      assert.deepEqual(await profileSecret(profile, 'github-pats'), pats);
      assert.equal((await profileItems(profile)).length, 2);
      assert.deepEqual(filesHolding(profile, 'ghp_private'), []);
    },
  );

  test(
    'a sign-out the keyring refused still holds at the next start, which deletes the item',
    { timeout },
    async () => {
      const profile = createProfile();
      await withApp(profile, async (app) => {
        await signInToKeyring(app, profile);
        // A locked keyring refuses the delete without asking anyone.
        await lockDefaultKeyring();
        await app.call('main', async () => {
          document.querySelector('button[aria-label="Accounts"]').click();
          const found = () => document.querySelector('.hold button');
          while (!found()) await new Promise((resolve) => setTimeout(resolve, 50));
          found().dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
        });
        await waitForPage(app, 'login');
        await waitFor(
          () =>
            fs
              .readFileSync(app.logPath, 'utf8')
              .includes('deleting github-access-token in the Secret Service failed'),
          { what: 'the keyring to refuse the delete' },
        );
        const noted = await webStorageValue(app, 'unconfirmed-secret-deletes');
        assert.deepEqual(JSON.parse(noted), ['github-access-token']);
      });
      // The same keyrings, unlocked again: the token is still there...
      const { folder } = keyring;
      await keyring.stop({ keepKeyrings: true });
      keyring = await startKeyring({ folder });
      assert.equal(await profileSecret(profile, 'github-access-token'), 'ada-token');

      // ...yet the next start stays signed out and deletes it.
      await withApp(profile, async (app) => {
        await waitForPage(app, 'login');
        await waitFor(async () => (await profileItems(profile)).length === 0, {
          what: 'the keyring item to go',
        });
        const noteGone = async () =>
          (await webStorageValue(app, 'unconfirmed-secret-deletes')) === null;
        await waitFor(noteGone, { what: 'the note to go' });
      });
    },
  );

  // Every other desktop test runs like the first case: the bus activates a keyring daemon
  // that has no keyring set up.
  for (const [situation, around, reason] of [
    ['no keyring set up', (use) => use(), 'no default keyring'],
    ['no Secret Service on the bus', withBusWithoutSecretService, 'org.freedesktop.secrets'],
  ]) {
    test(
      `with ${situation} the app signs in on web storage and says so once`,
      { timeout },
      async () => {
        await keyring?.stop();
        keyring = undefined;
        const log = await around(() =>
          withApp(createProfile(), async (app) => {
            await signInByLink(app, 'plain-token');
            const stored = await webStorageValue(app, 'github-access-token');
            assert.equal(JSON.parse(stored), 'plain-token');
            await app.call('main', () => location.reload());
            await waitForPage(app, 'dashboard');
          }),
        );
        const notes = log.split('\n').filter((line) => line.includes('no usable Secret Service'));
        assert.equal(notes.length, 1, log);
        assert.ok(notes[0].includes(reason), notes[0]);
        assert.ok(!log.includes('plain-token'), 'the token is not logged');
      },
    );
  }
});
