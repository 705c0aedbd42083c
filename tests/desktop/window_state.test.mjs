import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { createProfile, readWindowState } from './lib/profile.mjs';
import { windowManager } from './lib/environment.mjs';
import { pageState } from './lib/page.mjs';
import { waitFor } from './lib/timing.mjs';

const timeout = 120_000;
// A window manager adds frames and may nudge placement; bare X puts windows where asked.
const slack = windowManager ? 40 : 0;

function assertNear(actual, expected, what) {
  for (const key of Object.keys(expected)) {
    assert.ok(
      Math.abs(actual[key] - expected[key]) <= slack,
      `${what}: ${key} is ${actual[key]}, expected ${expected[key]} (±${slack}) in ${JSON.stringify(actual)}`,
    );
  }
}

const orderlyEnds = [
  ['SIGTERM', (app) => app.terminate('SIGTERM'), { x: 133, y: 87, width: 900, height: 640 }],
  ['SIGINT', (app) => app.terminate('SIGINT'), { x: 411, y: 222, width: 1010, height: 700 }],
  ['Delete Session', (app) => app.stop(), { x: 57, y: 301, width: 820, height: 560 }],
];

for (const [how, end, rect] of orderlyEnds) {
  test(`main's geometry survives a restart after ${how}`, { timeout }, async () => {
    const profile = createProfile();
    const first = await launchApp({ profile });
    let placed;
    try {
      await first.setWindowRect('main', rect);
      placed = await first.windowRect('main');
      assertNear(placed, rect, 'after set window rect');
    } finally {
      await end(first);
    }

    const saved = readWindowState(profile).main;
    assertNear(saved, placed, 'saved record');
    assert.equal(saved.visible, true);

    const second = await launchApp({ profile });
    try {
      assertNear(await second.windowRect('main'), placed, 'after restart');
    } finally {
      await second.stop();
    }
  });
}

test('a saved position off every display gives way to the system choice', { timeout }, async () => {
  const offScreen = {
    width: 1000,
    height: 700,
    x: -50000,
    y: -50000,
    maximized: false,
    visible: true,
    decorated: true,
    fullscreen: false,
  };
  const app = await launchApp({ profile: createProfile({ main: offScreen }) });
  try {
    const placed = await app.windowRect('main');
    const screen = await app.call('main', () => ({
      width: window.screen.width,
      height: window.screen.height,
    }));
    assert.ok(
      placed.x >= 0 && placed.y >= 0 && placed.x < screen.width && placed.y < screen.height,
      `main at ${JSON.stringify(placed)} on a ${screen.width}×${screen.height} screen`,
    );
    assertNear(placed, { width: 1000, height: 700 }, 'restored size');
  } finally {
    await app.stop();
  }
});

test(
  'a moved window is written once it settles, so even a crash keeps it',
  { timeout },
  async () => {
    const profile = createProfile();
    const rect = { x: 161, y: 93, width: 870, height: 610 };
    const first = await launchApp({ profile });
    let placed;
    try {
      await first.setWindowRect('main', rect);
      placed = await first.windowRect('main');
      await waitFor(
        () => {
          try {
            const saved = readWindowState(profile).main;
            return ['x', 'y', 'width', 'height'].every((key) => saved[key] === placed[key]);
          } catch {
            return false;
          }
        },
        { timeout: 5_000, what: 'the settled geometry in window-state.json' },
      );
    } finally {
      await first.terminate('SIGKILL');
    }
    const second = await launchApp({ profile });
    try {
      assertNear(await second.windowRect('main'), placed, 'after a crash and restart');
    } finally {
      await second.stop();
    }
  },
);

const hostileRecords = [
  ['a width of 1e300', { width: 1e300, height: 700, x: 10, y: 10, visible: true }],
  ['sides of 65536', { width: 65536, height: 65536, x: 0, y: 0, visible: true, decorated: true }],
  ['only a size', { width: 800, height: 600 }],
  ['flags of the wrong type', { width: 800, height: 600, visible: 'yes', decorated: 0 }],
];

for (const [what, record] of hostileRecords) {
  test(
    `a record with ${what} still starts a visible main window on screen`,
    { timeout },
    async () => {
      const app = await launchApp({ profile: createProfile({ main: record }) });
      try {
        assert.equal((await pageState(app, 'main')).visibility, 'visible');
        const placed = await app.windowRect('main');
        const screen = await app.call('main', () => ({
          width: window.screen.width,
          height: window.screen.height,
        }));
        assert.ok(
          placed.width > 0 &&
            placed.height > 0 &&
            placed.width <= screen.width + slack &&
            placed.height <= screen.height + slack,
          `main is ${JSON.stringify(placed)} on a ${screen.width}×${screen.height} screen`,
        );
      } finally {
        await app.stop();
      }
    },
  );
}
