import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { recordEvents, recordedEvents } from './lib/page.mjs';
import { waitForExit } from './lib/processes.mjs';
import { storeAndOpenDashboard, waitForFirstSync } from './lib/signed_in_app.mjs';
import { waitFor } from './lib/timing.mjs';
import {
  boardColumns,
  patchCount,
  pressCardButton,
  startTrayView,
  trayCards,
  traySettings,
  visibility,
} from './lib/tray_view.mjs';

const hook = { timeout: 90_000 };

// From now on the tray page counts "notifications" events and notes how many had arrived
// when its list of cards first changed (each new list brings new cards).
const watchTrayList = (app) =>
  app.call('tray', async () => {
    const probe = { events: 0, eventsAtFirstChange: null };
    window.__trayProbe = probe;
    await window.__NOTEWELL__.listen('notifications', () => (probe.events += 1));
    const list = document.querySelector('main[data-page="tray"] .list');
    new MutationObserver((_, observer) => {
      probe.eventsAtFirstChange = probe.events;
      observer.disconnect();
    }).observe(list, { childList: true });
  });

// The status the main window has stored for a GitHub item.
const storedStatus = (app, id) =>
  app.call(
    'main',
    (itemId) =>
      JSON.parse(localStorage.getItem('github-notifications') ?? '[]').find(
        (entry) => entry.id === itemId,
      )?.status,
    id,
  );

describe("actions in the tray window are the main window's", () => {
  let world;
  before(async () => {
    world = await startTrayView();
  }, hook);
  after(() => world?.stop(), hook);

  test(
    "pinning waits for the main window's list, which puts the item first, pinned, in the " +
      'Pinned column, and it survives a restart',
    { timeout: 90_000 },
    async () => {
      const { app } = world;
      const cards = await world.waitForTrayInStep();
      assert.equal(cards.filter((card) => card.status === 'pinned').length, 0);
      const target = cards.find((card) => card.status === 'unread' && card !== cards[0]);
      assert.ok(target, 'an unread item that is not first');
      assert.equal(target.marker, 'unread');

      await watchTrayList(app);
      await pressCardButton(app, target.id, 'Pin');
      assert.deepEqual(await trayCards(app), cards, 'the tray changes nothing itself');

      const pinnedFirst = (list) => list[0]?.id === target.id && list[0].marker === 'pinned';
      await waitFor(async () => pinnedFirst(await trayCards(app)), {
        what: 'the tray to show the item first, pinned',
      });
      const probe = await app.call('tray', () => window.__trayProbe);
      assert.ok(probe.eventsAtFirstChange >= 1, 'the list changed only with an event');
      assert.deepEqual((await boardColumns(app)).Pinned, [target.id]);

      await world.restart();
      await waitFor(async () => (await boardColumns(world.app)).Pinned?.[0] === target.id, {
        what: 'the Pinned column after a restart',
      });
      await waitFor(async () => pinnedFirst(await trayCards(world.app)), {
        what: 'the tray after a restart',
      });
    },
  );

  test(
    'mark read with the main window hidden and no card of the item on its screen: done, ' +
      'and GitHub is told once',
    { timeout: 90_000 },
    async () => {
      const { app, sim } = world;
      await recordEvents(app, 'tray', 'notifications');
      await storeAndOpenDashboard(app, { settings: traySettings });
      await waitForFirstSync(app);
      const cards = await world.waitForTrayInStep();
      const target = cards.find((card) => card.status === 'unread');
      assert.ok(target, 'an unread item');
      const boardList = (await recordedEvents(app, 'tray', 'notifications')).at(-1).payload;

      // The GitLab view without a GitLab account shows a sign-in prompt: no board, no card,
      // while the GitHub items stay in the main window's stores. The tray is given back the
      // list the board sent last, as if it had kept it.
      await storeAndOpenDashboard(app, {
        settings: { ...traySettings, providerView: 'gitlab' },
      });
      try {
        await waitFor(
          () => app.call('main', () => !!document.querySelector('[data-body="gitlab-login"]')),
          { what: 'the sign-in prompt' },
        );
        await waitForFirstSync(app);
        await app.call(
          'main',
          (list) => window.__NOTEWELL__.emit('notifications', list),
          boardList,
        );
        await waitFor(async () => (await trayCards(app)).some((card) => card.id === target.id), {
          what: 'the tray to show the board list again',
        });
        await world.hideApplication();
        assert.equal(await visibility(app, 'main'), 'hidden');
        assert.equal(
          await app.call(
            'main',
            (id) => !!document.querySelector(`[data-item-id="${id}"]`),
            target.id,
          ),
          false,
          'no card of the item in the main window',
        );

        const patchesBefore = await patchCount(sim);
        await pressCardButton(app, target.id, 'Mark as read');
        await waitFor(async () => (await storedStatus(app, target.id)) === 'read', {
          what: 'the item to be read in the main window',
        });
        await waitFor(async () => (await patchCount(sim)) === patchesBefore + 1, {
          what: 'GitHub to be told',
        });
        const token = await app.call('main', () =>
          JSON.parse(localStorage.getItem('github-access-token')),
        );
        const thread = await fetch(`${sim.base}/notifications/threads/${target.id}`, {
          headers: { authorization: `Bearer ${token}` },
        }).then((response) => response.json());
        assert.equal(thread.unread, false);
        assert.equal(await patchCount(sim), patchesBefore + 1, 'told once');
      } finally {
        await storeAndOpenDashboard(app, { settings: traySettings });
      }
      await waitForFirstSync(app);
      const back = await world.waitForTrayInStep();
      assert.equal(back.find((card) => card.id === target.id)?.status, 'read');
    },
  );

  test(
    'a decision taken while the main window is hidden survives "Quit" right after it',
    { timeout: 90_000 },
    async () => {
      await world.hideApplication();
      assert.equal(await visibility(world.app, 'main'), 'hidden');
      const target = (await trayCards(world.app)).find((card) => card.status === 'unread');
      assert.ok(target, 'an unread item');

      await pressCardButton(world.app, target.id, 'Pin');
      await waitFor(async () => (await boardColumns(world.app)).Pinned?.includes(target.id), {
        what: 'the main window to pin the item',
      });
      // The exported menu's "Quit": one call, and the app ends at once.
      const pid = await world.app.pid();
      await world.icon().menuEvent(5);
      await waitForExit(pid, 10_000);
      world.app.ended = true;
      await world.app.release();

      await world.launch(world.app.profile);
      await waitFor(async () => (await boardColumns(world.app)).Pinned?.includes(target.id), {
        what: 'the item pinned after the restart',
      });
    },
  );
});
