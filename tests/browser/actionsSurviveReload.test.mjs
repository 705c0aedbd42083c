import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { boardSuite, openDashboard, workflowThread } from './lib/dashboardPage.mjs';

const timeout = 30_000;
const threads = [workflowThread('101', 1), workflowThread('102', 2)];

// A card action's stored list is written after the frame that shows it: a page left before
// that frame must still keep the decision.
describe('a card action followed at once by leaving the page', () => {
  const suite = boardSuite({ threads });

  const entry = (title, id) =>
    suite.page.locator(`section[data-column="${title}"] [data-entry-id="${id}"]`);
  const storedStatus = (id) =>
    suite.page.evaluate((wanted) => {
      const list = JSON.parse(localStorage.getItem('github-notifications') ?? '[]');
      return list.find((saved) => saved.id === wanted)?.status;
    }, id);

  for (const [how, leave] of [
    ['reloaded', 'location.reload()'],
    ['left for another page', `location.assign('/tray')`],
  ]) {
    test(
      `"Mark as read" keeps its decision when the page is ${how} in the same script`,
      { timeout },
      async () => {
        const { page, ui } = suite;
        await openDashboard(page, ui, { settings: { viewMode: 'Kanban' } });
        const card = entry('Unread', '101');
        await card.locator('[role="toolbar"]').hover();
        await card.locator('button[aria-label="Mark as read"]').waitFor();
        const left = page.waitForEvent('load');
        await page.evaluate((source) => {
          // The page goes before any later frame or timer: what waits for one waits on.
          window.requestAnimationFrame = () => 0;
          window.setTimeout = () => 0;
          document.querySelector('[data-entry-id="101"] button[aria-label="Mark as read"]').click();
          new Function(source)();
        }, leave);
        await left;
        assert.equal(await storedStatus('101'), 'read');
        assert.equal(await storedStatus('102'), 'unread');
        if (how === 'reloaded') {
          await entry('Read', '101').waitFor();
          await entry('Unread', '102').waitFor();
        }
      },
    );
  }
});
