import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchApp, launchSecondInstance } from './lib/app.mjs';
import { recordEvents, waitForEvents } from './lib/page.mjs';
import { readDemoAccount } from '../browser/lib/simulator.mjs';
import { simulatorArguments, startSimulator } from './lib/signed_in_app.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;

describe('a deep link given to a second launch', () => {
  let app;
  before(async () => {
    app = await launchApp();
  }, hook);
  after(() => app?.stop(), hook);

  const links = [
    [
      'a sign-in link, escapes and all',
      'notewell://github_access_token=abc&gitlab_url=https%3A%2F%2Fgitlab.example&gitlab_pat=a+b%20c',
    ],
  ];
  for (const [description, link] of links) {
    test(`${description} arrives as scheme-request in every window`, { timeout }, async () => {
      await app.openTrayPage();
      await recordEvents(app, 'main', 'scheme-request');
      await recordEvents(app, 'tray', 'scheme-request');

      const second = await launchSecondInstance([link]);
      assert.equal(second.code, 0, `second launch ended with ${second.code}: ${second.output}`);

      for (const label of ['main', 'tray']) {
        const [record] = await waitForEvents(app, label, 'scheme-request');
        assert.equal(record.payload, link, `payload in ${label}`);
        assert.equal(record.windowLabel, null, `sender in ${label}`);
      }
    });
  }
});

test(
  'a sign-in link that starts the app is taken in once the page listens',
  { timeout: 90_000 },
  async () => {
    const sim = await startSimulator();
    let app;
    try {
      const { githubToken } = readDemoAccount();
      app = await launchApp({
        args: [...simulatorArguments(sim), `notewell://github_access_token=${githubToken}`],
      });
      const stored = await waitFor(
        // The page may write an empty session ("null") before the link is taken in; null is an
        // answer to waitFor (a page's undefined arrives as null), so no token yet is false.
        () =>
          app.call(
            'main',
            () => JSON.parse(localStorage.getItem('github-access-token') ?? 'null') ?? false,
          ),
        { what: 'the token of the starting link in web storage', timeout: 20_000 },
      );
      assert.equal(stored, githubToken);
    } finally {
      await app?.stop();
      await sim.stop();
    }
  },
);
