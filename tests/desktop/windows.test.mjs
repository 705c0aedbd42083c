import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { createProfile } from './lib/profile.mjs';
import { invoke, pageState } from './lib/page.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;

// Started with WebKit's web-process sandbox on, as on a user's desktop.
describe('a fresh start', () => {
  let app;
  before(async () => {
    app = await launchApp({ sandbox: true });
  }, hook);
  after(() => app?.stop(), hook);

  test(
    'main opens the dashboard route, which sends a signed-out user to login',
    { timeout },
    async () => {
      // The redirect to "/login" happens in the page after its first document loads.
      await waitFor(async () => (await pageState(app, 'main')).page === 'login', {
        what: 'the login page in main',
      });
      assert.deepEqual(await pageState(app, 'main'), {
        windowLabel: 'main',
        path: '/login',
        visibility: 'visible',
        page: 'login',
      });
      const { width, height } = await app.windowRect('main');
      assert.deepEqual({ width, height }, { width: 1200, height: 800 });
    },
  );

  test('main shows the dashboard document once signed in', { timeout }, async () => {
    await app.call('main', () => {
      localStorage.setItem('github-access-token', JSON.stringify('gho_e2e'));
      localStorage.setItem(
        'github-user',
        JSON.stringify({ name: 'E2E', login: 'e2e', avatar: 'https://example.invalid/a.png' }),
      );
      location.assign('/dashboard');
    });
    await waitFor(async () => (await pageState(app, 'main')).page === 'dashboard', {
      what: 'the dashboard page in main',
    });
    assert.equal((await pageState(app, 'main')).path, '/dashboard');
  });

  test('tray waits hidden, its page not loaded before its first show', { timeout }, async () => {
    assert.equal(await app.trayPageLoaded(), false);
    assert.equal((await pageState(app, 'tray')).visibility, 'hidden');
    const { width, height } = await app.windowRect('tray');
    assert.deepEqual({ width, height }, { width: 400, height: 600 });
  });
});

describe('a start whose saved state marks tray visible', () => {
  let app;
  before(async () => {
    const shownTray = {
      width: 400,
      height: 600,
      x: 300,
      y: 200,
      maximized: false,
      visible: true,
      decorated: false,
      fullscreen: false,
    };
    app = await launchApp({ profile: createProfile({ tray: shownTray }) });
  }, hook);
  after(() => app?.stop(), hook);

  test('still keeps tray hidden', { timeout }, async () => {
    assert.equal((await pageState(app, 'tray')).visibility, 'hidden');
    // A round trip through the shell, then look again: a late restore would show it now.
    assert.equal(await invoke(app, 'main', 'update_tray', {}), null);
    assert.equal((await pageState(app, 'tray')).visibility, 'hidden');
    assert.equal((await pageState(app, 'main')).visibility, 'visible');
    assert.equal(await app.trayPageLoaded(), false, 'shown and hidden again while starting');
  });
});
