import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp, launchSecondInstance } from './lib/app.mjs';
import { invoke, pageState } from './lib/page.mjs';
import { createProfile } from './lib/profile.mjs';
import { waitFor } from './lib/timing.mjs';

const timeout = 90_000;

// Where a user who closed main to the tray and then chose "Quit" left it.
const leftHidden = {
  main: { width: 900, height: 640, x: 100, y: 80, maximized: false, visible: false },
};

const visibility = async (app, label) => (await pageState(app, label)).visibility;

test('a launch by the user shows main even though it was left hidden', { timeout }, async () => {
  const app = await launchApp({ profile: createProfile(leftHidden) });
  try {
    assert.equal(await visibility(app, 'main'), 'visible');
  } finally {
    await app.stop();
  }
});

test(
  'the start at login keeps main hidden behind the tray icon, and launching again shows it',
  { timeout },
  async () => {
    // The start-at-login entry launches the program with one empty argument.
    const app = await launchApp({ profile: createProfile(leftHidden), args: [''] });
    try {
      assert.equal(await visibility(app, 'main'), 'hidden');
      const second = await launchSecondInstance([]);
      assert.equal(second.code, 0, `second launch ended with ${second.code}: ${second.output}`);
      await waitFor(async () => (await visibility(app, 'main')) === 'visible', {
        what: 'main to show after launching again',
      });
    } finally {
      await app.stop();
    }
  },
);

test('turning the tray icon off after a quiet start brings main back', { timeout }, async () => {
  const app = await launchApp({ profile: createProfile(leftHidden), args: [''] });
  try {
    assert.equal(await visibility(app, 'main'), 'hidden');
    await app.openTrayPage();
    assert.equal(await invoke(app, 'tray', 'toggle_tray', { show: false }), null);
    await waitFor(async () => (await visibility(app, 'main')) === 'visible', {
      what: 'main to show once no tray icon is left',
    });
  } finally {
    await app.stop();
  }
});
