import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startScreenFrames } from './lib/screen_frames.mjs';
import { startTrayView, traySettings, waitForVisibility } from './lib/tray_view.mjs';

const hook = { timeout: 90_000 };

// The dark theme's page background and its cards' (--bg-1, --bg-2).
const darkBackgrounds = ['#171717', '#1b1b1b'];

describe("the tray window's first show in the dark theme", () => {
  let world;
  before(async () => {
    world = await startTrayView({
      openTrayPage: false,
      settings: { ...traySettings, theme: 'Dark' },
    });
  }, hook);
  after(() => world?.stop(), hook);

  test(
    'shows nothing but the dark page while its page loads, then the list',
    { timeout: 60_000 },
    async (t) => {
      const { app } = world;
      assert.equal(await app.trayPageLoaded(), false, 'no tray page before the first show');
      // The dark main window lies under the place the tray window opens at.
      await world.icon().contextMenu(1500, 0);
      await world.icon().chooseMenuEntry('dashboard');
      await waitForVisibility(app, 'main', 'visible');

      const screen = await startScreenFrames();
      await world.icon().activate(960, 0);
      await waitForVisibility(app, 'tray', 'visible');
      const cards = await world.waitForTrayInStep();
      // Cards in the page are not yet cards on the screen: grab until the list shows there.
      const frames = await screen.stop(await app.windowRect('tray'), { untilColours: 51 });

      assert.ok(cards.length > 5, `the demo's items in the tray (${cards.length})`);
      const wrong = frames.filter((frame) => !darkBackgrounds.includes(frame.common[0][0]));
      t.diagnostic(`${frames.length} frames; first: ${JSON.stringify(frames[0])}`);
      assert.deepEqual(wrong, [], 'every frame mostly in the dark backgrounds');
      const last = frames.at(-1);
      assert.ok(last.colours > 50, `the list drawn at the end: ${JSON.stringify(last)}`);
    },
  );
});
