import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 90_000 };
const timeout = 60_000;

// What the main window's dashboard lists: item ids with their descriptions.
const listedItems = (app) =>
  app.call('main', () =>
    [...document.querySelectorAll('[data-item-id]')].map((element) => ({
      id: element.dataset.itemId,
      from: element.dataset.from,
      text: element.textContent.replace(/\s+/g, ' ').trim(),
    })),
  );

describe('the demo', () => {
  let app;
  before(async () => {
    app = await launchApp({ args: ['--demo'] });
  }, hook);
  after(() => app?.stop(), hook);

  test(
    "signs the demo user in through a deep link and lists the simulator's activity",
    { timeout },
    async () => {
      const items = await waitFor(
        async () => {
          const state = await app.call('main', () => location.pathname);
          const listed = state === '/dashboard' ? await listedItems(app) : [];
          const providers = new Set(listed.map((item) => item.from));
          return providers.has('github') && providers.has('gitlab') && listed;
        },
        { what: 'items on the dashboard', timeout: 45_000 },
      );
      assert.ok(items.every((item) => item.text.length > 0));
      const tokens = await app.call('main', () => ({
        github: localStorage.getItem('github-access-token'),
        gitlab: localStorage.getItem('gitlab-access-token'),
      }));
      assert.ok(tokens.github && tokens.gitlab, 'both providers signed in');
    },
  );

  test(
    'new activity in the simulator reaches the dashboard on the next sync',
    { timeout },
    async () => {
      const before = JSON.stringify(await listedItems(app));
      const base = await app.call('main', () => globalThis.__NOTEWELL_CONFIG__.GITHUB_API_URL);
      for (let tick = 0; tick < 3; tick += 1) {
        const answer = await fetch(new URL('_sim/tick', base), { method: 'POST' });
        assert.ok(answer.ok, `tick answered ${answer.status}`);
      }
      await app.call('main', () => window.dispatchEvent(new Event('refetch')));
      await waitFor(async () => JSON.stringify(await listedItems(app)) !== before, {
        what: 'the list to change after new activity',
        timeout: 30_000,
      });
    },
  );
});
