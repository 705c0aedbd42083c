import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startFakeGithub } from '../browser/lib/fakeGithub.mjs';
import { launchApp, launchSecondInstance } from './lib/app.mjs';
import { installFakeBrowser } from './lib/fake_browser.mjs';
import {
  clickElement,
  mainPage,
  recordEvents,
  recordedEvents,
  storedValue,
  waitForEvents,
} from './lib/page.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;
const site = 'http://127.0.0.1:9/site';

const click = clickElement;
const pageOf = mainPage;

describe('signing in from the desktop app', () => {
  let app;
  let github;
  let browser;

  before(async () => {
    github = await startFakeGithub({
      usersByToken: {
        'ada-token': { login: 'ada', name: 'Ada', avatar_url: '' },
        'mallory-token': { login: 'mallory', name: 'Mallory', avatar_url: '' },
      },
    });
    browser = installFakeBrowser();
    app = await launchApp({
      args: ['--set', `PUBLIC_SITE_URL=${site}`, '--set', `GITHUB_API_URL=${github.url}`],
    });
  }, hook);

  after(async () => {
    await app?.stop();
    browser?.remove();
    await github?.close();
  }, hook);

  test(
    'the login page has no back link; GitHub and GitLab open in the default browser',
    { timeout },
    async () => {
      await waitFor(async () => (await pageOf(app)) === 'login', { what: 'the login page' });
      const links = await app.call('main', () => ({
        back: document.querySelector('a[aria-label="Back to the home page"]') !== null,
        github: [...document.querySelectorAll('main a')]
          .filter((link) => link.textContent.includes('Log in to GitHub'))
          .map((link) => ({ href: link.getAttribute('href'), target: link.target })),
      }));
      const address = `${site}/auth/github/login?from_app=true`;
      assert.deepEqual(links, { back: false, github: [{ href: address, target: '_blank' }] });

      await click(app, 'main', 'main a[target="_blank"]');
      await waitFor(() => browser.opened().includes(address), { what: `${address} opened` });
      assert.equal(await pageOf(app), 'login', 'the app stays where it is');

      await click(app, 'main', '.gitlab-login > .button');
      await click(app, 'main', '[data-gitlab-login="choice"] a[target="_blank"]');
      const gitlab = `${site}/auth/gitlab/login?from_app=true`;
      await waitFor(() => browser.opened().includes(gitlab), { what: `${gitlab} opened` });
    },
  );

  test('only notewell:// arguments of a second launch reach the pages', { timeout }, async () => {
    await recordEvents(app, 'main', 'scheme-request');
    for (const argument of ['github_access_token=forged', '', 'https://x.test/?a=b']) {
      const second = await launchSecondInstance([argument]);
      assert.equal(second.code, 0, second.output);
    }
    const second = await launchSecondInstance(['notewell://marker=1']);
    assert.equal(second.code, 0, second.output);
    await waitForEvents(app, 'main', 'scheme-request');
    const payloads = (await recordedEvents(app, 'main', 'scheme-request')).map((e) => e.payload);
    assert.deepEqual(payloads, ['notewell://marker=1']);
  });

  test(
    'a first sign-in by link asks nothing; another account waits for the user',
    { timeout },
    async () => {
      await app.call('main', () => localStorage.setItem('settings', '{}'));
      await launchSecondInstance(['notewell://github_access_token=ada-token']);
      await waitFor(async () => (await pageOf(app)) === 'dashboard', { what: 'the dashboard' });
      assert.equal((await storedValue(app, 'github-user'))?.login, 'ada');
      const question = '[data-account-question="github"]';
      const asked = () =>
        app.call('main', (s) => document.querySelector(s)?.textContent ?? null, question);
      assert.equal(await asked(), null);

      await launchSecondInstance(['notewell://github_access_token=mallory-token']);
      const text = await waitFor(asked, { what: 'the account question' });
      assert.match(text, /@mallory/);
      assert.equal(await storedValue(app, 'github-access-token'), 'ada-token');

      await click(app, 'main', `${question} .actions .secondary`);
      await waitFor(async () => (await asked()) === null, { what: 'the question to close' });
      assert.equal(await storedValue(app, 'github-access-token'), 'ada-token');
      assert.equal((await storedValue(app, 'github-user'))?.login, 'ada');
    },
  );
});
